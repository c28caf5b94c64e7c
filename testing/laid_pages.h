// The laid-out pages of a printed form as text, for golden files: every item
// of every page in the order the layout made it, with its place and size
// (centimetres, two decimals), its font, colour and alignment, and its text
// (UTF-8, line breaks shown as " / "). Two forms whose dumps agree print the
// same sheets, line for line and box for box.
#pragma once

#include <cstdio>
#include <string>

#include "platform/report/layout.h"
#include "platform/text/gbk.h"

namespace yj::testing {

inline std::string LaidPagesText(const report::Document& document) {
  auto cm = [](double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", v);
    return std::string(buffer);
  };
  std::string all = "sheet " + cm(document.sheetWidthCm) + "x" + cm(document.sheetHeightCm) + " " +
                    text::GbkToUtf8(document.paperName) + " orientation " + std::to_string(document.orientation) +
                    ", " + std::to_string(document.pagesPerSheet) + " per sheet" +
                    (document.divideLine ? ", divided" : "") + "\n";
  for (const report::LaidPage& page : document.pages) {
    all += "page " + std::to_string(page.number) + " sheet " + std::to_string(page.sheet) + " at " +
           cm(page.originXCm) + "," + cm(page.originYCm) + " " + cm(page.widthCm) + "x" + cm(page.heightCm) + "\n";
    for (const report::LaidItem& item : page.items) {
      static const char* const kinds[] = {"text", "line", "rect"};
      all += std::string("  ") + kinds[static_cast<int>(item.kind)] + " " + cm(item.x) + "," + cm(item.y) + " " +
             cm(item.w) + "x" + cm(item.h) + " colour " + std::to_string(item.colour);
      if (item.kind == report::ItemKind::Text) {
        std::string shown = text::GbkToUtf8(item.text);
        for (std::size_t at = shown.find("\r\n"); at != std::string::npos; at = shown.find("\r\n")) shown.replace(at, 2, " / ");
        all += " font " + text::GbkToUtf8(item.font.name) + " " + cm(item.font.sizePt) + (item.font.bold ? " bold" : "") +
               (item.font.italic ? " italic" : "") + (item.font.underline ? " underline" : "") + " align " +
               std::to_string(item.align) + (item.wordWrap ? " wrap" : "") + (item.shrinkToFit ? " shrink" : "") +
               (item.vertical ? " vertical" : "") + " '" + shown + "'";
      } else {
        all += " width " + cm(item.lineWidthPt) + (item.filled ? " filled" : "");
      }
      all += "\n";
    }
  }
  return all;
}

}  // namespace yj::testing
