// The 边距文本 list, the paper size table and the column-width scaling.
#include "shell/printing/print_settings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ini/ini.h"
#include "platform/report/report_model.h"
#include "platform/text/delimited_text.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"

namespace yj::shell {

namespace {

struct PaperRow {
  const char* name;
  const char* width;
  const char* height;
};

// Portrait sizes in centimetres, in the order the names are compared.
constexpr PaperRow PaperTable[] = {
    {"A3", "29.7", "42.0"},         {"A4", "21.0", "29.7"},          {"A5", "14.8", "21.0"},
    {"A6", "10.5", "14.8"},         {"A7", "7.4", "10.5"},           {"B3", "35.3", "50.0"},
    {"B4", "25.0", "35.3"},         {"B5", "17.6", "25.0"},          {"B6", "12.5", "17.6"},
    {"C3", "32.4", "45.8"},         {"C4", "22.9", "32.4"},          {"C5", "16.2", "22.9"},
    {"C6", "11.4", "16.2"},         {"8K", "29.0", "42.2"},          {"16K", "18.4", "26.0"},
    {"32K", "13.0", "18.4"},        {"Letter", "21.59", "27.94"},    {"LetterSmall", "21.59", "27.94"},
    {"Letter Small", "21.59", "27.94"}, {"Tabloid", "27.94", "43.18"}, {"Ledger", "43.18", "27.94"},
    {"Legal", "21.59", "35.56"},    {"A4Small", "20.99", "29.7"},    {"A4 Small", "20.99", "29.7"},
    {"Note", "21.59", "27.94"},
};

// Digits with at most one decimal point, nothing else: "15", "12.5", ".5".
// No sign, no exponent ("1e3"), no separators.
bool IsDecimalText(std::string_view s) {
  bool digit = false, point = false;
  for (char c : s) {
    if (c >= '0' && c <= '9') digit = true;
    else if (c == '.' && !point) point = true;
    else return false;
  }
  return digit;
}

// The size in millimetres of the sheet the items name, as the printers lay
// it out (report::Printer): 自定义 the size boxes, another paper its own size
// (A4 for a name the engine does not know), landscape exchanging width and
// height for either.
std::pair<double, double> PaperSizeMm(const std::vector<std::string>& items) {
  report::Printer printer;
  printer.orientation = text::RemoveSpaces(items[margin_item::Orientation]) == "1" ? 2 : 1;
  if (items[margin_item::Paper] == CustomPaperName) {
    printer.SetPaperSizeCode(report::Printer::CustomPaper);
    printer.paperWidthCm = text::TextToNumber(text::RemoveSpaces(items[margin_item::PaperWidth]));
    printer.paperLengthCm = text::TextToNumber(text::RemoveSpaces(items[margin_item::PaperHeight]));
  } else {
    printer.SetPaperName(items[margin_item::Paper]);
  }
  return {printer.SheetWidthCm() * 10, printer.SheetHeightCm() * 10};
}

}  // namespace

std::vector<std::string> SplitMarginText(std::string_view text) { return text::SplitText(text, ","); }

std::vector<std::string> FitItemCount(std::vector<std::string> items, std::size_t count) {
  items.resize(count);
  return items;
}

std::string JoinMarginItems(const std::vector<std::string>& items) {
  std::string out;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ',';
    out += items[i];
  }
  return out;
}

std::vector<std::string> ReadMarginItems(std::string_view iniPath, std::string_view section,
                                         std::string_view defaultText) {
  if (iniPath.empty()) return SplitMarginText(defaultText);
  return SplitMarginText(ini::ReadIniString(iniPath, section, MarginTextKey, defaultText));
}

bool MarginTextStored(std::string_view iniPath, std::string_view section) {
  return !iniPath.empty() && !ini::ReadIniString(iniPath, section, MarginTextKey, "").empty();
}

namespace {

// A settings write that failed, with its reason.
Outcome UnsavedSettings(std::string_view why) {
  return Outcome::Failure(why.empty() ? std::string("保存失败") : "保存失败：" + std::string(why), ErrorIcon);
}

}  // namespace

Outcome SaveMarginText(std::string_view iniPath, std::string_view section, std::string_view marginText) {
  if (!ini::WriteIniString(iniPath, section, MarginTextKey, marginText))
    return UnsavedSettings(ini::LastIniWriteError());
  return Outcome::Success();
}

Outcome SaveTablePrintSetup(std::string_view iniPath, std::string_view section, std::string_view widthsText,
                            std::string_view marginText) {
  // One write of the file: the widths and the margins both, or neither.
  if (!ini::WriteIniStrings(iniPath, section,
                            {{std::string(ColumnWidthsKey), std::string(widthsText)},
                             {std::string(MarginTextKey), std::string(marginText)}}))
    return UnsavedSettings(ini::LastIniWriteError());
  return Outcome::Success();
}

std::string ComposeMarginText(const std::vector<std::string>& editedTen, const std::vector<std::string>& asRead) {
  std::string text = text::RemoveSpaces(JoinMarginItems(FitItemCount(editedTen, MarginItemCount)));
  for (std::size_t i = MarginItemCount; i < asRead.size(); ++i) {
    text += ',';
    text += asRead[i];
  }
  return text;
}

// Margins are plain decimals (digits and one point: no sign, no exponent
// such as "1e3"), and together they leave a printable area on the chosen
// paper as printed (landscape exchanges its sides, of a 自定义 paper too):
// 左 + 右 below its width, 上 + 下 and each of 页眉, 页脚 below its height.
Outcome CheckMarginItems(const std::vector<std::string>& editedTen) {
  const std::vector<std::string> items = FitItemCount(editedTen, MarginItemCount);
  struct Box {
    std::size_t item;
    const char* name;
  };
  constexpr Box Margins[] = {{margin_item::Left, "左边距"},  {margin_item::Right, "右边距"},
                             {margin_item::Top, "上边距"},   {margin_item::Bottom, "下边距"},
                             {margin_item::Header, "页眉"}, {margin_item::Footer, "页脚"}};
  double mm[MarginItemCount] = {};
  for (const Box& box : Margins) {
    const std::string typed = text::RemoveSpaces(items[box.item]);
    if (!typed.empty() && typed.front() == '-' && IsDecimalText(typed.substr(1)))
      return Outcome::Failure(std::string(box.name) + "不能小于0", WarningIcon);
    if (!IsDecimalText(typed)) return Outcome::Failure(std::string(box.name) + "只能填写数字", WarningIcon);
    mm[box.item] = text::TextToNumber(typed);
  }
  const std::string& paper = items[margin_item::Paper];
  if (paper.find(',') != std::string::npos) return Outcome::Failure("纸张名称中不能含有逗号", WarningIcon);
  constexpr Box Sizes[] = {{margin_item::PaperWidth, "纸宽"}, {margin_item::PaperHeight, "纸高"}};
  for (const Box& box : Sizes) {
    const std::string typed = text::RemoveSpaces(items[box.item]);
    // A named paper brings its own size: its boxes are read-only and may
    // show nothing or "默认".
    if ((typed.empty() || typed == UnknownPaperSizeText) && paper != CustomPaperName) continue;
    if (!IsDecimalText(typed)) return Outcome::Failure(std::string(box.name) + "只能填写数字", WarningIcon);
    if (text::TextToNumber(typed) <= 0) return Outcome::Failure(std::string(box.name) + "必须大于0", WarningIcon);
  }
  // The margins leave a printable area on the paper: 99999 would print every
  // row on a page of its own, or nothing at all.
  const auto [widthMm, heightMm] = PaperSizeMm(items);
  const std::string size = "（纸张" + text::NumberToText(widthMm) + "×" + text::NumberToText(heightMm) + "毫米）";
  if (mm[margin_item::Left] + mm[margin_item::Right] >= widthMm)
    return Outcome::Failure("左边距与右边距之和必须小于纸宽" + size, WarningIcon);
  if (mm[margin_item::Top] + mm[margin_item::Bottom] >= heightMm)
    return Outcome::Failure("上边距与下边距之和必须小于纸高" + size, WarningIcon);
  for (const Box& box : {Margins[4], Margins[5]}) {
    if (mm[box.item] >= heightMm) return Outcome::Failure(std::string(box.name) + "必须小于纸高" + size, WarningIcon);
  }
  return Outcome::Success();
}

PaperSizeTexts PaperSizeTextsFor(std::string_view paperName, bool landscape) {
  for (const PaperRow& row : PaperTable) {
    if (paperName == row.name) {
      return landscape ? PaperSizeTexts{row.height, row.width} : PaperSizeTexts{row.width, row.height};
    }
  }
  return {std::string(UnknownPaperSizeText), std::string(UnknownPaperSizeText)};
}

const std::vector<std::string>& PaperSizeTableNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const PaperRow& row : PaperTable) out.emplace_back(row.name);
    return out;
  }();
  return names;
}

std::vector<int> ScaleColumnWidths(const std::vector<std::string>& references, const std::vector<int>& openingWidths,
                                   std::string_view percentText) {
  const double factor = text::TextToNumber(percentText) / 100.0 + 1.0;
  std::vector<int> widths(openingWidths.size(), 0);
  for (std::size_t i = 0; i < openingWidths.size(); ++i) {
    if (openingWidths[i] == 0) continue;  // hidden
    const double reference = i < references.size() ? text::TextToNumber(references[i]) : openingWidths[i];
    const double scaled = std::trunc(reference * factor);
    widths[i] = scaled > 0 ? static_cast<int>(std::min(scaled, 1e6)) : 0;
  }
  return widths;
}

}  // namespace yj::shell
