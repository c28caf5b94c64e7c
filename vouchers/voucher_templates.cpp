// The eight voucher templates, made from one layout with the differences of
// each: paper, colour, grouping, blank rows and where the footer comes from.
#include "vouchers/voucher_templates.h"

#include <cmath>

#include "platform/text/number_text.h"
#include "shell/report_templates.h"

namespace yj::vouchers {

namespace {

struct Variant {
  bool single;      // one voucher from the window (T1, T2)
  bool green;       // dark green, else sky blue
  int paper;        // 0 own 24 × 11 cm paper, 1 the paper in three parts, 2 the whole paper
};

Variant VariantOf(int number) {
  const bool green = number % 2 == 0;
  if (number <= 2) return {true, green, 0};
  if (number <= 4) return {false, green, 0};
  if (number <= 6) return {false, green, 1};
  return {false, green, 2};
}

std::string Box(std::string_view kind, double left, double top, double width, double height, std::string_view text,
                std::string_view extra = {}) {
  std::string s = "    Object " + std::string(kind) + "\n";
  s += "      Left=" + text::NumberToText(left) + "\n      Top=" + text::NumberToText(top) + "\n";
  s += "      Width=" + text::NumberToText(width) + "\n      Height=" + text::NumberToText(height) + "\n";
  if (!text.empty()) s += "      Text='" + std::string(text) + "'\n";
  s += extra;
  s += "    End\n";
  return s;
}

std::string FieldBlock(std::string_view name, bool money) {
  std::string s = "      Object Field\n        Name='" + std::string(name) + "'\n";
  if (money) s += "        Type=Float\n        Format='#,##0.00;;#'\n";
  return s + "      End\n";
}

std::string ColumnBlock(std::string_view name, std::string_view title, std::string_view field, double width,
                        std::string_view extra = {}) {
  std::string s = "    Object Column\n      Name='" + std::string(name) + "'\n      Title='" + std::string(title) +
                  "'\n      DataField='" + std::string(field) + "'\n      Width=" + text::NumberToText(width) + "\n";
  return s + std::string(extra) + "    End\n";
}

}  // namespace

std::string VoucherTemplateName(int number) { return "凭证T" + text::IntToText(number); }

std::string VoucherTemplateText(int number) {
  const Variant v = VariantOf(number);
  // Colours as the template writes them (#RRGGBB): sky blue lines and titles
  // with slightly darker column lines; dark green, a bluer shade on T4.
  const std::string colour = v.green ? (number == 4 ? "#006633" : "#006600") : "#0099FF";
  const std::string lineColour = v.green ? colour : "#0099CC";
  const double width = 22;  // content width in cm
  const std::string fore = "      ForeColor=" + colour + "\n";

  std::string t = "; 记账凭证 " + VoucherTemplateName(number) + "\nObject Report\n  Title='记账凭证'\n";
  t += "  DesignWidth=" + text::NumberToText(width) + "\n";
  t += "  Object Font\n    Name='宋体'\n    Size=10\n  End\n";
  t += "  Object Printer\n";
  if (v.paper == 0) {
    t += "    PaperSize=256\n    PaperWidth=24\n    PaperLength=11\n";
  } else {
    t += "    PaperName='A4'\n";
    if (v.paper == 1) t += "    PageDivideCount=3\n    PageDivideLine=T\n";
  }
  t += "    LeftMargin=1\n    RightMargin=1\n    TopMargin=0.5\n    BottomMargin=0.5\n  End\n";
  for (const char* p : {"字号", "顺序号", "制单", "出纳", "审核", "附件数", "核算单位", "主管"})
    t += "  Object Parameter\n    Name='" + std::string(p) + "'\n  End\n";
  t += "  Object Parameter\n    Name='日期'\n    DataType=DateTime\n    Format='yyyy年MM月dd日'\n  End\n";

  // Header: title with a double rule, unit, date and voucher number.
  const std::string pageText = v.single
                                   ? "[#SystemVar(PageNumber)#]/[#SystemVar(PageCount)#]"
                                   : "[#SystemVar(Group2PageNumber)#]/[#SystemVar(Group2PageCount)#]";
  t += "  Object ReportHeader\n    Name='凭证头'\n    Height=1.7\n    RepeatOnPage=T\n";
  t += Box("StaticBox", 6, 0, 10, 0.9, "记  账  凭  证",
           "      TextAlign=MiddleCenter\n" + fore + "      Object Font\n        Name='黑体'\n        Size=16\n"
           "        Bold=T\n      End\n");
  t += Box("Line", 8, 0.95, 6, 0, "", "      Double=T\n      LineWidth=1\n" + fore);
  t += Box("MemoBox", 0, 1.1, 8, 0.55, "核算单位：[#核算单位#]", fore);
  t += Box("MemoBox", 8, 1.1, 6, 0.55, "[#年#]年[#月#]月[#日#]日", "      TextAlign=MiddleCenter\n" + fore);
  t += Box("MemoBox", 14, 1.1, 8, 0.55, "凭证字号：[#号#]  " + pageText, "      TextAlign=MiddleRight\n" + fore);
  t += "  End\n";

  // The lines.
  t += "  Object DetailGrid\n";
  t += "    BorderColor=" + colour + "\n    ColLineColor=" + lineColour + "\n    RowLineColor=" + lineColour + "\n";
  t += "    BorderWidth=1.5\n";
  t += "    Object Recordset\n";
  if (v.single) t += "      PadToMultiple=6\n";
  for (const char* f : {"摘要", "总账科目", "明细科目"}) t += FieldBlock(f, false);
  t += FieldBlock("借方金额", true);
  t += FieldBlock("贷方金额", true);
  for (const char* f : {"附件", "会计主管", "出纳", "审核", "制单", "号", "年", "月", "日", "记账"})
    t += FieldBlock(f, false);
  t += "    End\n";
  const std::string titleColour = "      Object TitleCell\n        ForeColor=" + colour + "\n      End\n";
  t += ColumnBlock("摘要列", "摘        要", "摘要", 5.2, titleColour + "      Object ContentCell\n        WordWrap=T\n      End\n");
  t += ColumnBlock("总账科目列", "总账科目", "总账科目", 3, titleColour);
  t += ColumnBlock("明细科目列", "明细科目", "明细科目", 3.3, titleColour);
  t += ColumnBlock("借方金额列", "借方金额", "借方金额", 4.7, "      MoneyLine=T\n" + titleColour);
  t += ColumnBlock("贷方金额列", "贷方金额", "贷方金额", 4.7, "      MoneyLine=T\n" + titleColour);
  t += ColumnBlock("记账列", "记账", "记账", 1.1, titleColour);
  t += "    Object ColumnTitle\n      Height=1.0\n      Object Font\n        Name='仿宋'\n        Size=10\n"
       "        Bold=T\n      End\n";
  t += "      Object TitleGroup\n        Name='会计科目'\n        Text='会计科目'\n"
       "        Columns='总账科目列,明细科目列'\n        ForeColor=" + colour + "\n      End\n    End\n";
  t += "    Object ColumnContent\n      Height=0.6\n";
  if (v.paper != 2) t += "      RowsPerPage=6\n      AppendBlankRow=T\n";
  t += "    End\n";
  const std::string footer =
      "      Object GroupFooter\n        Height=0.6\n"
      "        Object StaticBox\n          AlignColumn='摘要列'\n          AlignColumnEnd='明细科目列'\n"
      "          Height=0.6\n          Text='合　      计'\n          TextAlign=MiddleCenter\n          ForeColor=" +
      colour + "\n        End\n"
      "        Object SummaryBox\n          AlignColumn='借方金额列'\n          Height=0.6\n"
      "          DataField='借方金额'\n        End\n"
      "        Object SummaryBox\n          AlignColumn='贷方金额列'\n          Height=0.6\n"
      "          DataField='贷方金额'\n        End\n      End\n";
  if (number == 2) {
    t += "    Object Group\n      Name='号组'\n      ByFields='号'\n      KeepTogether=T\n" + footer + "    End\n";
  } else {
    t += "    Object Group\n      Name='月组'\n      ByFields='月'\n    End\n";
    t += "    Object Group\n      Name='号组'\n      ByFields='号'\n";
    if (!v.single) t += "      NewPage=T\n";
    t += footer + "    End\n";
  }
  t += "  End\n";

  // Footer: the signatures and the attachment count.
  const auto name = [&](const char* field, const char* parameter) {
    return v.single ? "[#Parameter(" + std::string(parameter) + ")#]" : "[#Field(" + std::string(field) + ")#]";
  };
  t += "  Object ReportFooter\n    Name='签名'\n    Height=0.7\n    RepeatOnPage=T\n";
  t += Box("MemoBox", 0, 0.1, 4.5, 0.55, "会计主管：" + name("会计主管", "主管"), fore);
  t += Box("MemoBox", 4.5, 0.1, 4, 0.55, "出纳：" + name("出纳", "出纳"), fore);
  t += Box("MemoBox", 8.5, 0.1, 4, 0.55, "审核：" + name("审核", "审核"), fore);
  t += Box("MemoBox", 12.5, 0.1, 4.5, 0.55, "制单：" + name("制单", "制单"), fore);
  t += Box("MemoBox", 17, 0.1, 5, 0.55, "附件 " + name("附件", "附件数") + " 张", "      TextAlign=MiddleRight\n" + fore);
  t += "  End\nEnd\n";
  return t;
}

void RegisterVoucherTemplates() {
  for (int n = 1; n <= 8; ++n) shell::RegisterReportTemplate(VoucherTemplateName(n), VoucherTemplateText(n));
}

int ChooseVoucherTemplate(const std::vector<std::string>& items, int mode) {
  const bool blue = items.size() >= 14 && items[13] == "0";
  if (mode == 1) return blue ? 1 : 2;
  double printMode = items.size() >= 11 ? std::trunc(text::TextToNumber(items[10])) : 0;
  if (printMode < 0 || printMode > 2) printMode = 0;
  return 3 + 2 * static_cast<int>(printMode) + (blue ? 0 : 1);
}

}  // namespace yj::vouchers
