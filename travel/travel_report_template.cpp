// The printed claim form 差旅费报销单 in the report engine's template text
// (docs/report-templates.md): three report pages per sheet of pin-fed
// paper, the header over the journey lines (six per page, filled with blank
// rows), the totals with the amount in capitals, the advance and the refund
// after the last row, and the signature line at the foot of every page.
#include "travel/travel_report.h"

namespace yj::travel {

// The widths follow one rule: the 14 column widths
// (0.8+0.8+2+2+2+1.69333+1.69333+1.00542+1.3+1.40229+1+1.3+1.4+1.69333) add up to 20.0877. The
// title box, each 表头栏 row (1.6+4+2+3.38666+2.30542+6.79562) and the date-range box have that same
// width, and the five 4.0175 footer boxes come to almost the same. The title's double line (Left
// 7.04385, width 6) is centred on that width. If one width changes, the others must be adjusted
// too, or the header no longer lines up with the grid.
std::string_view TravelReportTemplateText() {
  // The 16 Parameter names and the 14 Recordset field names are the keys that
  // TravelReportParameters and FieldNames in travel_report.cpp set by name. If a name changes on
  // one side only, that value prints blank. The field '天 数', with its space, is a different field
  // from '天数'. Only for 小计 does the column name differ from its field '小 计': the footer's
  // AlignColumn uses the column name, while DataField and SummaryBox use the field name. The raw
  // string ends at the first )TEMPLATE" sequence, so the text must never contain it.
  static const char* const text = R"TEMPLATE(Object Report
  Version='5.6.0.0'
  Title='你的标题'
  Object Font
    Name='宋体'
    Size=10.5
    Charset=134
  End
  Object Printer
    PaperSize=256
    PaperWidth=24.1
    PaperLength=30.48
    LeftMargin=2
    TopMargin=0.7
    RightMargin=1.5
    BottomMargin=0.3
    PageDivideCount=3
    PageDivideLine=T
    PrintAsDesignPaper=T
  End
  Object Parameter
    Name='年'
  End
  Object Parameter
    Name='月'
  End
  Object Parameter
    Name='日'
  End
  Object Parameter
    Name='姓名'
  End
  Object Parameter
    Name='职务'
  End
  Object Parameter
    Name='起年'
  End
  Object Parameter
    Name='附件数'
  End
  Object Parameter
    Name='部门'
  End
  Object Parameter
    Name='起月'
  End
  Object Parameter
    Name='起日'
  End
  Object Parameter
    Name='到年'
  End
  Object Parameter
    Name='到月'
  End
  Object Parameter
    Name='到日'
  End
  Object Parameter
    Name='天数'
  End
  Object Parameter
    Name='事由'
  End
  Object Parameter
    Name='预支'
    DataType=Float
    Format='0.00'
  End
  Object ReportHeader
    Name='标题栏'
    Height=0.9
    RepeatOnPage=T
    Object StaticBox
      Left=0
      Top=0
      Width=20.0877
      Height=0.75
      Text='差旅费报销单'
      TextAlign=MiddleCenter
      CenterView=T
      Object Font
        Name='黑体'
        Size=18
        Bold=T
      End
    End
    Object Line
      Left=7.04385
      Top=0.8
      Width=6
      Height=0
      Double=T
      LineWidth=1
    End
  End
  Object ReportHeader
    Name='表头栏'
    Height=1.75
    RepeatOnPage=T
    Object StaticBox
      Left=0
      Top=0
      Width=1.4
      Height=0.55
      Text='部门：'
      TextAlign=MiddleLeft
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object MemoBox
      Left=1.4
      Top=0
      Width=5
      Height=0.55
      Text='[#Parameter(部门)#]'
      TextAlign=MiddleLeft
      Object Font
        Underline=T
      End
    End
    Object MemoBox
      Left=14.0877
      Top=0
      Width=6
      Height=0.55
      Text='[#Parameter(年)#] 年 [#Parameter(月)#] 月 [#Parameter(日)#] 日填'
      TextAlign=MiddleRight
    End
    Object StaticBox
      Left=0
      Top=0.55
      Width=1.6
      Height=0.6
      Text='姓名'
      TextAlign=MiddleCenter
      Border=All
      BorderColor=#0099FF
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object MemoBox
      Left=1.6
      Top=0.55
      Width=4
      Height=0.6
      Text='[#Parameter(姓名)#]'
      TextAlign=MiddleCenter
      Border=All
      BorderColor=#0099FF
    End
    Object StaticBox
      Left=5.6
      Top=0.55
      Width=2
      Height=0.6
      Text='职务'
      TextAlign=MiddleCenter
      Border=All
      BorderColor=#0099FF
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object MemoBox
      Left=7.6
      Top=0.55
      Width=3.38666
      Height=0.6
      Text='[#Parameter(职务)#]'
      TextAlign=MiddleCenter
      Border=All
      BorderColor=#0099FF
    End
    Object StaticBox
      Left=10.9867
      Top=0.55
      Width=2.30542
      Height=0.6
      Text='出差事由'
      TextAlign=MiddleCenter
      Border=All
      BorderColor=#0099FF
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object MemoBox
      Left=13.2921
      Top=0.55
      Width=6.79562
      Height=0.6
      Text='[#Parameter(事由)#]'
      TextAlign=MiddleCenter
      Border=All
      BorderColor=#0099FF
    End
    Object MemoBox
      Left=0
      Top=1.15
      Width=20.0877
      Height=0.6
      Text='出差起止日期  自 [#Parameter(起年)#] 年 [#Parameter(起月)#] 月 [#Parameter(起日)#] 日起至 [#Parameter(到年)#] 年 [#Parameter(到月)#] 月 [#Parameter(到日)#] 日起止  共 [#Parameter(天数)#] 天  附件 [#Parameter(附件数)#] 张'
      TextAlign=MiddleLeft
      Border=All
      BorderColor=#0099FF
    End
  End
  Object DetailGrid
    BorderColor=#0099FF
    BorderWidth=2
    ColLineColor=#0099CC
    RowLineColor=#0099FF
    Object Recordset
      Object Field
        Name='月'
      End
      Object Field
        Name='日'
      End
      Object Field
        Name='起'
      End
      Object Field
        Name='止'
      End
      Object Field
        Name='飞机'
      End
      Object Field
        Name='住宿'
      End
      Object Field
        Name='杂费'
      End
      Object Field
        Name='天数'
        Type=Integer
        Format='0'
      End
      Object Field
        Name='标准'
        Type=Float
        Format='0.00;;#'
      End
      Object Field
        Name='金额'
        Type=Float
        Format='0.00'
      End
      Object Field
        Name='天 数'
        Type=Integer
        Format='0'
      End
      Object Field
        Name='标 准'
        Type=Float
        Format='0.00'
      End
      Object Field
        Name='金 额'
        Type=Float
        Format='0.00'
      End
      Object Field
        Name='小 计'
        Type=Float
        Format='0.00'
      End
    End
    Object Column
      Name='月'
      DataField='月'
      Title='月'
      Width=0.8
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='日'
      DataField='日'
      Title='日'
      Width=0.8
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='起'
      DataField='起'
      Title='起'
      Width=2
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='止'
      DataField='止'
      Title='止'
      Width=2
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='飞机'
      DataField='飞机'
      Title='飞  机\n车船费'
      Width=2
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='住宿'
      DataField='住宿'
      Title='住宿费'
      Width=1.69333
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='杂费'
      DataField='杂费'
      Title='杂费'
      Width=1.69333
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='天数'
      DataField='天数'
      Title='天数'
      Width=1.00542
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='标准'
      DataField='标准'
      Title='标准'
      Width=1.3
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='金额'
      DataField='金额'
      Title='金额'
      Width=1.40229
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='天 数'
      DataField='天 数'
      Title='天数'
      Width=1
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='标 准'
      DataField='标 准'
      Title='标准'
      Width=1.3
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='金 额'
      DataField='金 额'
      Title='金额'
      Width=1.4
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object Column
      Name='小计'
      DataField='小 计'
      Title='小计'
      Width=1.69333
      Object TitleCell
        ForeColor=#0099FF
        TextAlign=MiddleCenter
        WordWrap=T
      End
      Object ContentCell
        TextAlign=BottomCenter
        ShrinkFontToFit=T
        Object Font
          Size=9
        End
      End
    End
    Object ColumnTitle
      Height=1.16417
      RepeatStyle=OnPage
      Object Font
        Size=9
        Bold=T
      End
      Object TitleGroup
        Name='日期'
        Text='日期'
        Columns='月,日'
        ForeColor=#0099FF
        TextAlign=MiddleCenter
      End
      Object TitleGroup
        Name='起讫地点'
        Text='起讫地点'
        Columns='起,止'
        ForeColor=#0099FF
        TextAlign=MiddleCenter
      End
      Object TitleGroup
        Name='途中补助'
        Text='途中补助'
        Columns='天数,标准,金额'
        ForeColor=#0099FF
        TextAlign=MiddleCenter
      End
      Object TitleGroup
        Name='住勤补助'
        Text='住勤补助'
        Columns='天 数,标 准,金 额'
        ForeColor=#0099FF
        TextAlign=MiddleCenter
      End
    End
    Object ColumnContent
      Height=0.79375
      RowsPerPage=6
      AppendBlankRow=T
      Object Font
        Size=9
      End
    End
    Object Group
      Name='总计'
      Object GroupFooter
        Height=0.7
        Object StaticBox
          AlignColumn='月'
          AlignColumnEnd='日'
          Height=0.7
          Text='总计金额\n（大 写）'
          TextAlign=MiddleCenter
          WordWrap=T
          ShrinkFontToFit=T
          ForeColor=#0099FF
          Object Font
            Name='黑体'
            Size=8
          End
        End
        Object SummaryBox
          AlignColumn='起'
          AlignColumnEnd='杂费'
          Height=0.7
          Name='SummaryBox1'
          DataField='小 计'
          Format='$$'
          TextAlign=MiddleLeft
          ShrinkFontToFit=T
        End
        Object SummaryBox
          AlignColumn='天数'
          AlignColumnEnd='金额'
          Height=0.7
          Name='SummaryBox2'
          DataField='小 计'
          Format='$#,##0.00'
          TextAlign=MiddleCenter
        End
        Object StaticBox
          AlignColumn='天 数'
          AlignColumnEnd='天 数'
          Height=0.7
          Text='预支'
          TextAlign=MiddleCenter
          ForeColor=#0099FF
          Object Font
            Name='黑体'
          End
        End
        Object MemoBox
          AlignColumn='标 准'
          AlignColumnEnd='标 准'
          Height=0.7
          Text='[#Parameter(预支):0.00#]'
          TextAlign=MiddleCenter
        End
        Object StaticBox
          AlignColumn='金 额'
          AlignColumnEnd='金 额'
          Height=0.7
          Text='应退（补）'
          TextAlign=MiddleCenter
          ShrinkFontToFit=T
          ForeColor=#0099FF
          Object Font
            Name='黑体'
          End
        End
        Object MemoBox
          AlignColumn='小计'
          AlignColumnEnd='小计'
          Height=0.7
          Text='[#预支-SummaryBox2:0.00#]'
          TextAlign=MiddleCenter
        End
      End
    End
  End
  Object PageFooter
    Height=0.45
    Object StaticBox
      Left=0
      Top=0
      Width=4.0175
      Height=0.45
      Text='负责人：'
      TextAlign=MiddleLeft
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object StaticBox
      Left=4.0175
      Top=0
      Width=4.0175
      Height=0.45
      Text='会计：'
      TextAlign=MiddleLeft
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object StaticBox
      Left=8.0351
      Top=0
      Width=4.0175
      Height=0.45
      Text='出纳：'
      TextAlign=MiddleLeft
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object StaticBox
      Left=12.0526
      Top=0
      Width=4.0175
      Height=0.45
      Text='部门主管：'
      TextAlign=MiddleLeft
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
    Object StaticBox
      Left=16.0702
      Top=0
      Width=4.0175
      Height=0.45
      Text='报销人：'
      TextAlign=MiddleLeft
      ForeColor=#0099FF
      Object Font
        Name='黑体'
      End
    End
  End
  Object StaticBox
    Left=20.1877
    Top=2.2
    Width=0.5
    Height=3
    Text='附件 共        张'
    WordWrap=T
    TextAlign=TopCenter
  End
  Object MemoBox
    Left=17.0877
    Top=0
    Width=3
    Height=0.45
    Text='[#SystemVar(PageNumber)#]/[#SystemVar(PageCount)#]'
    TextAlign=MiddleRight
    Object Font
      Size=8
    End
  End
End
)TEMPLATE";
  // The 应退（补） box prints the 预支 parameter minus SummaryBox2, which is the sum of 小 计 over all
  // rows. An advance of 1000 with rows of 300 and 550 prints 150.00; rows totalling 1200 print
  // -200.00. 预支 is the only parameter declared Float, with format 0.00; the others print as the
  // header's text. The view points at a string literal, so it stays valid for the whole program.
  return text;
}

}  // namespace yj::travel
