// The four printed forms in the report engine's template text
// (docs/report-templates.md): the whole form in a report header repeated on
// every report page, three report pages to a sheet, one record per page.
#include <string>
#include <vector>

#include "documents/document_slip.h"

namespace yj::documents {

namespace {

// One rectangle of a form: its object kind, its position and size in the template's units, its
// text, its border sides (none when empty) and any extra property lines, which are written as they
// stand.
struct Box {
  const char* kind;  // StaticBox, MemoBox
  double left, top, width, height;
  std::string text;
  const char* border = "";
  const char* extra = "";  // further property lines
};

// Writes a coordinate without trailing zeros. std::to_string gives six decimals, so 0.1 becomes
// "0.100000" and then "0.1", and 4 becomes "4.000000", then "4.", then "4". The loop stops at the
// point, so 10 keeps its zero.
std::string Number(double v) {
  std::string s = std::to_string(v);
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

// extra is appended unchanged, so it must be whole indented property lines, each ending in a
// newline. The text is placed between single quotes as it is.
std::string BoxText(const Box& b) {
  std::string s = "    Object " + std::string(b.kind) + "\n";
  s += "      Left=" + Number(b.left) + "\n      Top=" + Number(b.top) + "\n      Width=" + Number(b.width) +
       "\n      Height=" + Number(b.height) + "\n      Text='" + b.text + "'\n";
  if (*b.border) s += "      Border=" + std::string(b.border) + "\n";
  s += b.extra;
  s += "    End\n";
  return s;
}

const char* const Centre = "      TextAlign=MiddleCenter\n      WordWrap=T\n";
const char* const Capitals = "      Object Font\n        Size=12\n        Bold=T\n      End\n";

// Assembles one whole template in order: the report font and printer, the parameters, then the
// header holding the four common boxes followed by the form's own body boxes, and last the detail
// grid whose recordset declares the fields the boxes name in [#...#].
std::string Template(const std::string& title, const std::string& numberCaption, const std::vector<Box>& body,
                     bool longFields) {
  std::string s =
      "Object Report\n  Version='5.6.0.0'\n  Title='" + title +
      "'\n  Object Font\n    Name='宋体'\n    Size=10.5\n    Charset=134\n  End\n"
      "  Object Printer\n    PaperName='A4'\n    LeftMargin=1.8\n    RightMargin=1.67\n    TopMargin=0.74\n"
      "    BottomMargin=0.93\n    PageDivideCount=3\n    PageDivideLine=T\n    PrintAsDesignPaper=T\n  End\n";
  // Only 日期 gets a data type and a display format; the other parameters are declared by name
  // alone.
  for (const char* p : {"日期", "字号", "顺序号", "制单", "出纳", "审核", "附件数", "核算单位", "主管"}) {
    s += "  Object Parameter\n    Name='" + std::string(p) + "'\n";
    if (std::string(p) == "日期") s += "    DataType=DateTime\n    Format='yyyy年MM月dd日'\n";
    s += "  End\n";
  }
  s += "  Object ReportHeader\n    Name='单据体'\n    Height=8.4\n    RepeatOnPage=T\n";
  std::vector<Box> head = {
      {"StaticBox", 4, 0.1, 9, 1, title, "", "      TextAlign=MiddleCenter\n      Object Font\n        Name='黑体'\n        Size=18\n        Bold=T\n      End\n"},
      {"MemoBox", 5, 1.25, 7, 0.6, "[#年#] 年 [#月#] 月 [#日#] 日", "", "      TextAlign=MiddleCenter\n"},
      {"MemoBox", 12.3, 1.25, 4.7, 0.6, numberCaption + "[#号#]", "", "      TextAlign=MiddleRight\n      ForeColor=#CC0000\n"},
      {"StaticBox", 17.1, 2.3, 0.9, 5.6, "砚霁三联单据", "",
       "      Vertical=T\n      TextAlign=MiddleCenter\n      ForeColor=#CC0000\n      Object Font\n        Name='黑体'\n        Size=11\n      End\n"},
  };
  for (const auto& b : head) s += BoxText(b);
  for (const auto& b : body) s += BoxText(b);
  s += "  End\n  Object DetailGrid\n    ShowBorder=F\n    GridLines=0\n    Object Recordset\n";
  // These names must match the [#...#] references in the boxes and the names the records are fed
  // under. The payment voucher and expense claim forms add 项目 and 部门, giving 21 fields instead of
  // 19.
  std::vector<std::string> fields = {"付款单位", "款项名", "金额", "联", "财务主管", "出纳", "审核", "经办",
                                     "号", "年", "月", "日", "记账", "收款单位", "转账图", "现金图",
                                     "支票图", "其他图", "备注"};
  if (longFields) {
    fields.push_back("项目");
    fields.push_back("部门");
  }
  for (const auto& f : fields) {
    s += "      Object Field\n        Name='" + f + "'\n";
    // 金额 is the only numeric field, so the amount boxes can format it both as capitals and as a
    // figure with separators.
    if (f == "金额") s += "        Type=Float\n        Format='#,##0.00;;#'\n";
    s += "      End\n";
  }
  // A zero-height content row holding one record per page makes the detail grid invisible. Each
  // record only turns the page, and the repeated header shows that record's values.
  s += "    End\n    Object ColumnTitle\n      Visible=F\n    End\n    Object ColumnContent\n      Height=0\n"
       "      RowsPerPage=1\n    End\n  End\nEnd\n";
  return s;
}

// The amount row at the given top spans the full width of 17 as 2.4 + 9.1 + 5.5: the caption, the
// amount in capitals, and the amount as a figure.
std::vector<Box> AmountRows(double top) {
  return {{"StaticBox", 0, top, 2.4, 1.2, "人 民 币\\n（大写）", "All", Centre},
          {"MemoBox", 2.4, top, 9.1, 1.2, "[#金额:$$#]", "Top|Bottom", Capitals},
          {"MemoBox", 11.5, top, 5.5, 1.2, "￥[#金额:#,##0.00#]", "All", "      ForeColor=#CC0000\n"}};
}

// The rows of the payment voucher form and the expense claim below the
// first row: purpose, amount, remark, project, signature cells.
std::vector<Box> ClaimBody(const std::string& firstCaption, const std::string& firstField) {
  // Rows run down without gaps: the first row at 2.0, the purpose at 2.8, the 1.2-high amount row
  // at 3.6, the remark and project at 4.8, and the 1.2-high signature cells at 5.6 ending at 6.8.
  // The caller's signature line therefore goes at 7.0.
  std::vector<Box> b = {
      {"StaticBox", 0, 2.0, 2.4, 0.8, firstCaption, "All", Centre},
      {"MemoBox", 2.4, 2.0, 14.6, 0.8, firstField, "All"},
      {"StaticBox", 0, 2.8, 2.4, 0.8, "摘要及用途", "All", Centre},
      {"MemoBox", 2.4, 2.8, 14.6, 0.8, "[#款项名#]", "All"},
  };
  for (auto& r : AmountRows(3.6)) b.push_back(r);
  std::vector<Box> rest = {
      {"StaticBox", 0, 4.8, 2.4, 0.8, "备注", "All", Centre},
      {"MemoBox", 2.4, 4.8, 6.6, 0.8, "[#备注#]", "All", "      WordWrap=T\n      ShrinkFontToFit=T\n"},
      {"StaticBox", 9, 4.8, 2.5, 0.8, "项目名称", "All", Centre},
      {"MemoBox", 11.5, 4.8, 5.5, 0.8, "[#项目#]", "All"},
      {"StaticBox", 0, 5.6, 1.2, 1.2, "领导\\n批示", "All", Centre},
      {"StaticBox", 1.2, 5.6, 4.5, 1.2, "", "All"},
      {"StaticBox", 5.7, 5.6, 1.2, 1.2, "财务\\n主管", "All", Centre},
      {"StaticBox", 6.9, 5.6, 4.5, 1.2, "", "All"},
      {"StaticBox", 11.4, 5.6, 1.2, 1.2, "部门\\n主管", "All", Centre},
      {"StaticBox", 12.6, 5.6, 4.4, 1.2, "", "All"},
  };
  b.insert(b.end(), rest.begin(), rest.end());
  return b;
}

}  // namespace

std::string SlipTemplateText(SlipForm form) {
  switch (form) {
    // Each case lays out its own body inside the 8.4-high header. The receipt's last row ends at
    // 7.3 + 0.6 = 7.9.
    case SlipForm::Receipt: {
      std::vector<Box> b = {{"MemoBox", 0, 2.3, 17, 0.9, "今收到  [#付款单位#]", "Top|Left|Right"},
                            {"MemoBox", 0, 3.2, 17, 0.9, "交 来：[#款项名#]", "Left|Right|Top"}};
      for (auto& r : AmountRows(4.1)) b.push_back(r);
      b.push_back({"StaticBox", 0, 5.3, 11.5, 1.1, "□转账    □支票    □现金    □其他", "Left|Bottom"});
      b.push_back({"MemoBox", 11.5, 5.3, 5.5, 1.1, "收款单位\\n（公章）[#收款单位#]", "All", "      WordWrap=T\n"});
      b.push_back({"MemoBox", 0, 6.6, 17, 0.6,
                   "财务主管：[#财务主管#]    记账：[#记账#]    出纳：[#出纳#]    经办：[#经办#]    审核：[#审核#]"});
      b.push_back({"MemoBox", 0, 7.3, 17, 0.6, "备注：[#备注#]"});
      // The copy label reads the page number, so the three alike records of a receipt print as
      // copies 1, 2 and 3 on the three pages of one sheet.
      b.push_back({"MemoBox", 16.2, 0.1, 1.8, 1, "第[#SystemVar(PageNumber)#]联", "", "      TextAlign=MiddleCenter\n"});
      return Template("收        据", "No.", b, false);
    }
    case SlipForm::PaymentVoucher: {
      std::vector<Box> b = ClaimBody("收款单位", "[#付款单位#]");
      b.push_back({"MemoBox", 0, 7.0, 17, 0.6,
                   "经手：[#经办#]    领款人：        证明：[#审核#]    会计：[#财务主管#]    出纳：[#出纳#]"});
      // On these two forms the 联 field fills the attachment count, placed left of the date line at
      // the same height.
      b.push_back({"MemoBox", 0.2, 1.25, 4.8, 0.6, "附单据  [#联#]  张", ""});
      return Template("付 款 凭 单", "编号", b, true);
    }
    case SlipForm::BankForm: {
      std::vector<Box> b = {{"MemoBox", 0, 2.3, 17, 0.9, "银  行  [#付款单位#]", "Top|Left|Right"},
                            {"MemoBox", 0, 3.2, 17, 0.9, "类  别：[#款项名#]", "Left|Right|Top"}};
      for (auto& r : AmountRows(4.1)) b.push_back(r);
      // The bank form has no tick-box row, so its signature line follows the amount row (which
      // ends at 5.3) directly, at 5.6.
      b.push_back({"MemoBox", 0, 5.6, 17, 0.6,
                   "财务主管：[#财务主管#]    记账：[#记账#]    出纳：[#出纳#]    经办：[#经办#]    审核：[#审核#]"});
      return Template("银行存（取）款存单", "No.", b, false);
    }
    case SlipForm::ExpenseClaim: {
      std::vector<Box> b = ClaimBody("部门", "[#部门#]");
      b.push_back({"MemoBox", 0, 7.0, 17, 0.6,
                   "审核：[#审核#]    领款人：        经办：[#经办#]    会计：[#财务主管#]    出纳：[#出纳#]"});
      b.push_back({"MemoBox", 0.2, 1.25, 4.8, 0.6, "附单据  [#联#]  张", ""});
      return Template("费 用 报 销 单", "编号", b, true);
    }
  }
  // Reached only for a value outside the four enumerators; the template text is then empty.
  return {};
}

}  // namespace yj::documents
