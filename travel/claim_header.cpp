// The claim header and its stored text. See claim_header.h.
#include "travel/claim_header.h"

#include <cmath>
#include <vector>

#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "platform/text/delimited_text.h"

namespace yj::travel {

namespace {

// The stored header is 16 comma-separated parts.
constexpr int HeaderParts = 16;

// Accepts only whole numbers from 1 to 9999 after trimming. "2.5", "0" and empty text all give
// nothing.
std::optional<int> WholeNumber(const std::string& part) {
  const std::string t = text::Trim(part);
  if (t.empty() || !text::IsNumberText(t)) return std::nullopt;
  const double v = text::TextToNumber(t);
  if (v != std::floor(v) || v < 1 || v > 9999) return std::nullopt;
  return static_cast<int>(v);
}

// A date comes back only when all three parts are whole numbers and form a valid date; a month of
// 13 fails.
std::optional<ClaimDate> DateOf(const std::string& y, const std::string& m, const std::string& d) {
  auto year = WholeNumber(y), month = WholeNumber(m), day = WholeNumber(d);
  if (!year || !month || !day || !text::IsValidDate(*year, *month, *day)) return std::nullopt;
  return ClaimDate{*year, *month, *day};
}

std::string Num(int v) { return text::IntToText(v); }

}  // namespace

// Commas would split the stored text into extra parts, so each one becomes a full-width "，".
std::string SafeHeaderValue(std::string_view value) { return text::ReplaceAll(value, ",", "，"); }

// Only the seven texts are changed; the three dates are numbers and carry no commas.
ClaimHeader SafeHeader(ClaimHeader h) {
  for (std::string* s : {&h.name, &h.position, &h.department, &h.receipts, &h.purpose, &h.advance, &h.days}) {
    *s = SafeHeaderValue(*s);
  }
  return h;
}

// Part order: prepared year, month, day, then name and position, then departure year, department,
// departure month and day. HeaderFromText reads back in the same interleaved order.
std::string HeaderToText(const ClaimHeader& header) {
  const ClaimHeader h = SafeHeader(header);
  const std::vector<std::string> parts = {
      Num(h.prepared.year),  Num(h.prepared.month),  Num(h.prepared.day),   h.name,
      h.position,            Num(h.departure.year),  h.department,          Num(h.departure.month),
      Num(h.departure.day),  Num(h.returned.year),   Num(h.returned.month), Num(h.returned.day),
      h.receipts,            h.purpose,              h.advance,             h.days};
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ',';
    out += parts[i];
  }
  return out;
}

StoredHeader HeaderFromText(std::string_view text) {
  std::vector<std::string> p = text::SplitText(text, ",");
  // Missing trailing parts read as empty text, and parts past the sixteenth are dropped. An empty
  // text therefore gives no dates and empty fields.
  p.resize(HeaderParts);
  StoredHeader h;
  h.prepared = DateOf(p[0], p[1], p[2]);
  h.name = p[3];
  h.position = p[4];
  h.departure = DateOf(p[5], p[7], p[8]);
  h.department = p[6];
  h.returned = DateOf(p[9], p[10], p[11]);
  h.receipts = p[12];
  h.purpose = p[13];
  h.advance = p[14];
  h.days = p[15];
  return h;
}

// Any date the stored text could not supply is shown as `today`.
ClaimHeader ShownHeader(const StoredHeader& stored, const ClaimDate& today) {
  ClaimHeader h;
  h.prepared = stored.prepared.value_or(today);
  h.departure = stored.departure.value_or(today);
  h.returned = stored.returned.value_or(today);
  h.name = stored.name;
  h.position = stored.position;
  h.department = stored.department;
  h.receipts = stored.receipts;
  h.purpose = stored.purpose;
  h.advance = stored.advance;
  h.days = stored.days;
  return h;
}

double DateSerialOf(const ClaimDate& date) {
  text::DateParts parts;
  parts.year = date.year;
  parts.month = date.month;
  parts.day = date.day;
  return text::DateSerial(parts);
}

// Days from departure to return, rounded from the serial difference. The same day gives 0, and a
// return before departure gives a negative count.
int TripDays(const ClaimDate& departure, const ClaimDate& returned) {
  return static_cast<int>(std::lround(DateSerialOf(returned) - DateSerialOf(departure)));
}

}  // namespace yj::travel
