// The report templates of the ledgers, in the engine's text form
// (docs/report-templates.md), made by a few routines. A debit template and
// its credit twin have the same content: the running balance, and the side
// it stands on, come with each record from the ledger's own computation
// (ledger_book.h), so the template never shows a signed figure under a fixed
// side.
#include "ledgers/ledger_reports.h"

#include <string>

#include "shell/report_templates.h"

namespace yj::ledgers {

namespace {

std::string Parameter(const std::string& name, bool amount = false, const std::string& value = "") {
  std::string text = "  Object Parameter\n    Name='" + name + "'\n";
  if (amount) text += "    DataType=Float\n    Format='#,##0.00;;#'\n    Value=0\n";
  else if (!value.empty()) text += "    Value='" + value + "'\n";
  return text + "  End\n";
}

std::string Field(const std::string& name, bool amount, const std::string& extra = "") {
  std::string text = "      Object Field\n        Name='" + name + "'\n";
  if (amount) text += "        Type=Float\n        Format='#,##0.00;;#'\n";
  return text + extra + "      End\n";
}

std::string Column(const std::string& name, const std::string& title, const std::string& field, double widthCm,
                   const std::string& extra = "") {
  return "    Object Column\n      Name='" + name + "'\n      Title='" + title + "'\n      DataField='" + field +
         "'\n      Width=" + std::to_string(widthCm) + "\n" + extra + "    End\n";
}

std::string Box(const std::string& kind, const std::string& column, double top, double height,
                const std::string& body) {
  return "        Object " + kind + "\n          AlignColumn='" + column + "'\n          Top=" + std::to_string(top) +
         "\n          Height=" + std::to_string(height) + "\n" + body + "        End\n";
}

constexpr const char* AmountFormat = "          Format='#,##0.00;;#'\n          TextAlign=MiddleRight\n";

std::string PageFooter() {
  return "  Object PageFooter\n    Height=0.6\n    Object MemoBox\n      Dock=Fill\n"
         "      Text='第[#SystemVar(PageNumber)#]页 共[#SystemVar(PageCount)#]页'\n"
         "      TextAlign=MiddleCenter\n    End\n  End\n";
}

// The three-column and general ledgers, and with `columnCount` > 0 the
// multi-column ledger.
std::string LedgerText(bool general, int columnCount) {
  const bool multi = columnCount > 0;
  const double row = 0.7;
  std::string t = "Object Report\n  Title='";
  t += multi ? "多栏明细账" : general ? "总分类账" : "三栏明细账";
  t += "'\n  Object Font\n    Name='宋体'\n    Size=10.5\n  End\n";
  t += "  Object Printer\n    PaperName='A4'\n    Orientation=Landscape\n";
  if (multi)
    t += "    LeftMargin=2.2\n    RightMargin=0.2\n    TopMargin=2.7\n    BottomMargin=0.9\n";
  else if (general)
    t += "    LeftMargin=2\n    RightMargin=1\n    TopMargin=1.5\n    BottomMargin=0.9\n";
  else
    t += "    LeftMargin=1.5\n    RightMargin=1.5\n    TopMargin=2.7\n    BottomMargin=0.9\n";
  t += "  End\n";
  for (const char* name : {"科目名", "核算单位", "年", "明细标题", "明细名称"}) t += Parameter(name);
  t += Parameter("上年名", false, "上年结转") + Parameter("累计名", false, "累    计");
  // The carried balance as shown: the side it stands on and its amount.
  t += Parameter("上年借贷") + Parameter("上年余额", true);
  for (const char* name : {"转上年借", "转上年贷", "转上年余", "累计借", "累计贷"}) t += Parameter(name, true);
  for (int k = 1; k <= columnCount; ++k) {
    t += Parameter("明细" + std::to_string(k));
    t += Parameter("转上年明" + std::to_string(k), true);
    t += Parameter("累计" + std::to_string(k), true);
  }

  // The page header: title, double rule, unit and the detail caption.
  t += "  Object ReportHeader\n    Height=2.1\n    RepeatOnPage=T\n";
  if (general) {
    t += "    Object StaticBox\n      Dock=Top\n      Height=1.1\n      Text='总 分 类 账'\n"
         "      TextAlign=MiddleCenter\n      Object Font\n        Name='黑体'\n        Size=21.75\n      End\n    End\n";
  } else {
    t += "    Object MemoBox\n      Dock=Top\n      Height=1.1\n      Text='[#科目名#]";
    t += multi ? "多栏明细账" : "";
    t += "'\n      TextAlign=MiddleCenter\n      Object Font\n        Name='黑体'\n        Size=21.75\n      End\n"
         "    End\n";
  }
  t += "    Object Line\n      Left=9\n      Top=1.15\n      Width=7\n      Double=T\n    End\n";
  t += "    Object MemoBox\n      Left=0\n      Top=1.4\n      Width=9\n      Height=0.6\n"
       "      Text='核算单位：[#核算单位#]'\n    End\n";
  t += "    Object MemoBox\n      Left=9\n      Top=1.4\n      Width=8\n      Height=0.6\n      Text='";
  t += general ? "[#明细名称#]" : multi ? "[#明细名称#]" : "明细账  [#明细名称#]";
  t += "'\n      TextAlign=MiddleCenter\n    End\n";
  t += "    Object MemoBox\n      Left=17\n      Top=1.4\n      Width=7\n      Height=0.6\n      Anchor=Top|Right\n"
       "      Text='";
  t += general ? "总第[#SystemVar(PageCount)#]页 分第[#SystemVar(PageNumber)#]页" : "第[#SystemVar(PageNumber)#]页";
  t += "'\n      TextAlign=MiddleRight\n    End\n  End\n";

  // The grid.
  t += "  Object DetailGrid\n";
  if (multi) t += "    FitWidth=T\n";
  t += "    Object Recordset\n";
  for (const char* name : {"月", "日", "字", "号", "摘要"}) t += Field(name, false);
  // 余额 and 借贷 come with each record: the balance's amount and the side
  // it stands on (借, 贷, 平 at zero).
  t += Field("借方金额", true) + Field("贷方金额", true) + Field("借贷", false) + Field("余额", true);
  for (int k = 1; k <= columnCount; ++k) t += Field("明" + std::to_string(k), true);
  t += "    End\n";
  const std::string centre = "      Object ContentCell\n        TextAlign=MiddleCenter\n      End\n";
  const std::string money = multi ? "" : "      MoneyLine=T\n";
  const std::string right = "      Object ContentCell\n        TextAlign=MiddleRight\n      End\n";
  t += Column("月", "月", "月", 0.9, centre) + Column("日", "日", "日", 0.9, centre);
  t += Column("字", "字", "字", 0.9, centre) + Column("号", "号", "号", 1.0, centre);
  t += Column("摘要", "摘        要", "摘要", multi ? 4.5 : 6.5,
              "      Object ContentCell\n        WordWrap=T\n        ShrinkFontToFit=T\n      End\n");
  const double amountWidth = multi ? 2.6 : 4.6;
  t += Column("借方", "借方金额", "借方金额", amountWidth, money + right);
  t += Column("贷方", "贷方金额", "贷方金额", amountWidth, money + right);
  t += Column("借贷", "借贷", "借贷", 0.9, centre);
  t += Column("余额", "余额", "余额", amountWidth, money + right);
  for (int k = 1; k <= columnCount; ++k) {
    const std::string n = std::to_string(k);
    t += Column("明" + n, "[#明细" + n + "#]", "明" + n, 2.2, right);
  }
  t += "    Object ColumnTitle\n      Height=1.4\n      Object Font\n        Name='仿宋'\n        Bold=T\n      End\n"
       "      Object TitleGroup\n        Name='日期'\n        Text='[#年#]年'\n        Columns='月,日'\n      End\n"
       "      Object TitleGroup\n        Name='凭证'\n        Text='凭证'\n        Columns='字,号'\n      End\n";
  if (multi) {
    std::string columns;
    for (int k = 1; k <= columnCount; ++k) columns += (k > 1 ? "," : "") + std::string("明") + std::to_string(k);
    t += "      Object TitleGroup\n        Name='栏目'\n        Text='（借方）金额分析'\n        Columns='" + columns +
         "'\n      End\n";
  }
  t += "    End\n";
  t += "    Object ColumnContent\n      Height=" + std::to_string(row) + "\n      RowsPerPage=20\n    End\n";

  // The carried row.
  t += "    Object Group\n      Name='上年结转'\n      Object GroupHeader\n        Height=" + std::to_string(row) + "\n";
  t += Box("MemoBox", "摘要", 0, row, "          Text='[#上年名#]'\n");
  t += Box("MemoBox", "借方", 0, row, std::string("          Text='[#转上年借#]'\n") + AmountFormat);
  t += Box("MemoBox", "贷方", 0, row, std::string("          Text='[#转上年贷#]'\n") + AmountFormat);
  t += Box("MemoBox", "借贷", 0, row, "          Text='[#上年借贷#]'\n          TextAlign=MiddleCenter\n");
  t += Box("MemoBox", "余额", 0, row, std::string("          Text='[#上年余额#]'\n") + AmountFormat);
  for (int k = 1; k <= columnCount; ++k)
    t += Box("MemoBox", "明" + std::to_string(k), 0, row,
             "          Text='[#转上年明" + std::to_string(k) + "#]'\n" + AmountFormat);
  t += "      End\n    End\n";

  // Per month: 本月合计 and the cumulative row, counted from zero.
  t += "    Object Group\n      Name='合计累计'\n      ByFields='月'\n";
  t += "      Object Accumulate\n        Parameter='累计借'\n        Field='借方金额'\n      End\n";
  t += "      Object Accumulate\n        Parameter='累计贷'\n        Field='贷方金额'\n      End\n";
  for (int k = 1; k <= columnCount; ++k)
    t += "      Object Accumulate\n        Parameter='累计" + std::to_string(k) + "'\n        Field='明" +
         std::to_string(k) + "'\n      End\n";
  t += "      Object GroupFooter\n        Height=" + std::to_string(2 * row) + "\n";
  t += Box("StaticBox", "摘要", 0, row, "          Text='本月合计'\n          TextAlign=MiddleCenter\n");
  t += Box("SummaryBox", "借方", 0, row, std::string("          DataField='借方金额'\n") + AmountFormat);
  t += Box("SummaryBox", "贷方", 0, row, std::string("          DataField='贷方金额'\n") + AmountFormat);
  t += Box("FieldBox", "借贷", 0, row, "          DataField='借贷'\n          TextAlign=MiddleCenter\n");
  t += Box("FieldBox", "余额", 0, row, std::string("          DataField='余额'\n") + AmountFormat);
  for (int k = 1; k <= columnCount; ++k)
    t += Box("SummaryBox", "明" + std::to_string(k), 0, row,
             "          DataField='明" + std::to_string(k) + "'\n" + AmountFormat);
  t += Box("MemoBox", "摘要", row, row, "          Text='[#累计名#]'\n          TextAlign=MiddleCenter\n");
  t += Box("MemoBox", "借方", row, row, std::string("          Text='[#累计借#]'\n") + AmountFormat);
  t += Box("MemoBox", "贷方", row, row, std::string("          Text='[#累计贷#]'\n") + AmountFormat);
  t += Box("FieldBox", "借贷", row, row, "          DataField='借贷'\n          TextAlign=MiddleCenter\n");
  t += Box("FieldBox", "余额", row, row, std::string("          DataField='余额'\n") + AmountFormat);
  for (int k = 1; k <= columnCount; ++k)
    t += Box("MemoBox", "明" + std::to_string(k), row, row,
             "          Text='[#累计" + std::to_string(k) + "#]'\n" + AmountFormat);
  t += "      End\n    End\n  End\n";
  return t + PageFooter() + "End\n";
}

std::string SummaryText() {
  std::string t =
      "Object Report\n  Title='科目汇总表'\n  Object Font\n    Name='宋体'\n    Size=9\n  End\n"
      "  Object Printer\n    PaperName='A4'\n    Orientation=Portrait\n    LeftMargin=0.8\n    RightMargin=0.8\n"
      "    TopMargin=1.5\n    BottomMargin=1.5\n  End\n";
  for (const char* name : {"时间", "核算单位", "第号", "号", "会计主管", "Comment"}) t += Parameter(name);
  t += "  Object ReportHeader\n    Height=2.6\n    RepeatOnPage=T\n"
       "    Object StaticBox\n      Dock=Top\n      Height=1.1\n      Text='科目汇总表'\n      TextAlign=MiddleCenter\n"
       "      Object Font\n        Name='仿宋'\n        Size=21.75\n        Bold=T\n      End\n    End\n"
       "    Object Line\n      Left=6.5\n      Top=1.15\n      Width=6.5\n      Double=T\n    End\n"
       "    Object MemoBox\n      Left=4\n      Top=1.3\n      Width=11.5\n      Height=0.6\n      Text='[#时间#]'\n"
       "      TextAlign=MiddleCenter\n    End\n"
       "    Object MemoBox\n      Left=15\n      Top=1.3\n      Width=4.4\n      Height=0.6\n      Text='[#号#]'\n"
       "      Anchor=Top|Right\n      TextAlign=MiddleRight\n    End\n"
       "    Object MemoBox\n      Left=0\n      Top=1.95\n      Width=9\n      Height=0.6\n      Text='[#核算单位#]'\n    End\n"
       "    Object MemoBox\n      Left=9\n      Top=1.95\n      Width=10.4\n      Height=0.6\n      Text='[#第号#]'\n"
       "      Anchor=Top|Right\n      TextAlign=MiddleRight\n    End\n  End\n";
  t += "  Object DetailGrid\n    PageColumnCount=2\n    PageColumnSpacing=0.3\n    FitWidth=T\n    Object Recordset\n";
  t += Field("总账科目", false) + Field("借方金额", true) + Field("贷方金额", true) + Field("记账", false);
  t += "    End\n";
  const std::string shrink = "      Object ContentCell\n        ShrinkFontToFit=T\n      End\n";
  t += Column("科目", "总账科目", "总账科目", 4.39, shrink);
  t += Column("借方", "借方金额", "借方金额", 4.5, "      MoneyLine=T\n");
  t += Column("贷方", "贷方金额", "贷方金额", 4.5, "      MoneyLine=T\n");
  t += Column("记账", "记账", "记账", 1.0, "      Object TitleCell\n        ShrinkFontToFit=T\n      End\n");
  t += "    Object ColumnTitle\n      Height=1.2\n      Object Font\n        Name='仿宋'\n        Size=10.5\n"
       "        Bold=T\n      End\n    End\n";
  t += "    Object ColumnContent\n      Height=0.79\n      RowsPerPage=29\n      AppendBlankRow=T\n    End\n";
  t += "    Object Group\n      Name='每页合计'\n      PageGroup=T\n      Object GroupFooter\n        Height=0.79\n";
  t += Box("StaticBox", "科目", 0, 0.79, "          Text='合      计'\n          TextAlign=MiddleCenter\n");
  t += Box("SummaryBox", "借方", 0, 0.79, "          DataField='借方金额'\n");
  t += Box("SummaryBox", "贷方", 0, 0.79, "          DataField='贷方金额'\n");
  t += "      End\n    End\n  End\n";
  t += "  Object ReportFooter\n    Height=0.8\n    RepeatOnPage=T\n    Object MemoBox\n      Dock=Fill\n"
       "      Text='[#会计主管#]'\n      TextAlign=MiddleCenter\n    End\n  End\n";
  return t + PageFooter() + "End\n";
}

}  // namespace

std::string LedgerTemplateText(LedgerTemplate which) {
  switch (which) {
    case LedgerTemplate::Summary: return SummaryText();
    case LedgerTemplate::DetailDebit: return LedgerText(false, 0);
    case LedgerTemplate::DetailCredit: return LedgerText(false, 0);
    case LedgerTemplate::GeneralDebit: return LedgerText(true, 0);
    case LedgerTemplate::GeneralCredit: return LedgerText(true, 0);
    case LedgerTemplate::MultiColumnDebit: return LedgerText(false, int(MaxReportColumns));
    case LedgerTemplate::MultiColumnCredit: return LedgerText(false, int(MaxReportColumns));
  }
  return {};
}

void RegisterLedgerTemplates() {
  for (LedgerTemplate which : {LedgerTemplate::Summary, LedgerTemplate::DetailDebit, LedgerTemplate::DetailCredit,
                               LedgerTemplate::GeneralDebit, LedgerTemplate::GeneralCredit,
                               LedgerTemplate::MultiColumnDebit, LedgerTemplate::MultiColumnCredit})
    shell::RegisterReportTemplate(std::string(LedgerTemplateName(which)), LedgerTemplateText(which));
}

}  // namespace yj::ledgers
