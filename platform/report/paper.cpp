// Paper sizes: the table of names and printer paper codes.
#include "platform/report/paper.h"

#include <array>

#include "platform/text/gbk.h"

namespace yj::report {

namespace {

// One row of the paper table: a name, a printer code and a portrait size.
struct NamedPaper {
  const char* name;  // compared without blanks and case
  int code;          // the platform printer's paper code, 0 when none
  double widthCm, heightCm;
};

// The table is scanned in order, and the first match wins. Each nonzero code appears only once, so
// a code lookup finds a single row.
constexpr std::array<NamedPaper, 33> Papers = {{
    {"A3", 8, 29.7, 42.0},       {"A4", 9, 21.0, 29.7},        {"A5", 11, 14.8, 21.0},
    {"A6", 70, 10.5, 14.8},      {"A7", 0, 7.4, 10.5},         {"B3", 0, 35.3, 50.0},
    {"B4", 12, 25.0, 35.3},      {"B5", 13, 17.6, 25.0},       {"B6", 88, 12.5, 17.6},
    {"C3", 0, 32.4, 45.8},       {"C4", 0, 22.9, 32.4},        {"C5", 28, 16.2, 22.9},
    {"C6", 31, 11.4, 16.2},      {"8K", 0, 29.0, 42.2},        {"16K", 93, 18.4, 26.0},
    {"32K", 94, 13.0, 18.4},     {"Letter", 1, 21.59, 27.94},  {"LetterSmall", 2, 21.59, 27.94},
    {"Tabloid", 3, 27.94, 43.18}, {"Ledger", 4, 43.18, 27.94}, {"Legal", 5, 21.59, 35.56},
    {"A4Small", 10, 20.99, 29.7}, {"Note", 18, 21.59, 27.94},  {"Executive", 7, 18.41, 26.67},
    {"Statement", 6, 13.97, 21.59}, {"Folio", 14, 21.59, 33.02}, {"Quarto", 15, 21.5, 27.5},
    {"A3Extra", 0, 32.2, 44.5},  {"A4Extra", 0, 23.55, 32.26}, {"A2", 66, 42.0, 59.4},
    {"Envelope DL", 27, 11.0, 22.0}, {"Envelope C5", 0, 16.2, 22.9}, {"Envelope B5", 34, 17.6, 25.0},
}};

// The comparison key is the name in ASCII upper case with spaces and tabs removed, so "Envelope
// DL" and "envelopedl" both become "ENVELOPEDL".
std::string Key(std::string_view name) {
  std::string out;
  for (char c : text::UpperAscii(name)) {
    if (c != ' ' && c != '\t') out += c;
  }
  return out;
}

}  // namespace

std::optional<PaperSize> PaperSizeForName(std::string_view name) {
  const std::string key = Key(name);
  // A name that is empty or all blanks never matches a row.
  if (key.empty()) return std::nullopt;
  for (const NamedPaper& p : Papers) {
    if (Key(p.name) == key) return PaperSize{p.widthCm, p.heightCm};
  }
  return std::nullopt;
}

// Gives the table's own spelling of the name, not a key.
std::string PaperNameForCode(int code) {
  // Codes of 0 or below return "" at once, so the rows with code 0 are never found by code.
  if (code <= 0) return {};
  for (const NamedPaper& p : Papers) {
    if (p.code == code) return p.name;
  }
  return {};
}

// Settings are tried in a fixed order. A custom size under code 256 comes first, then a known
// name, then any positive given size, and finally A4.
PaperSize ResolvePaper(std::string_view name, int code, double widthCm, double lengthCm) {
  const bool given = widthCm > 0 && lengthCm > 0;
  // Code 256 with both sizes positive overrides the name. With a missing size, code 256 falls
  // through to the name as usual.
  if (code == 256 && given) return {widthCm, lengthCm};
  if (auto named = PaperSizeForName(name)) return *named;
  if (given) return {widthCm, lengthCm};
  // 21.0 × 29.7 cm is the A4 row of the table.
  return {21.0, 29.7};
}

}  // namespace yj::report
