// The history query. See claim_query.h.
#include "travel/claim_query.h"

#include <set>

#include "platform/fs/folder_error.h"
#include "platform/fs/fs.h"
#include "platform/store/table.h"
#include "platform/text/date_time.h"
#include "platform/text/gbk.h"
#include "platform/text/number_text.h"
#include "shell/books/table_access.h"
#include "shell/books/unread_table_text.h"

namespace yj::travel {

namespace {

std::string FolderOf(std::string_view path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string_view::npos ? std::string() : std::string(path.substr(0, cut));
}

}  // namespace

MonthSearch FindClaimsOfMonth(const TravelContext& context, std::string_view queryPath, int year, int month) {
  MonthSearch search;
  shell::BookTable openedClaims = shell::OpenBookTable(context.ClaimTablePath(), context.books.databasePassword);
  if (!openedClaims) {
    search.outcome = shell::Outcome::Failure("差旅费表打不开：" + openedClaims.error(), shell::ErrorIcon);
    return search;
  }
  store::Table& claims = openedClaims.table();
  const store::Found any = claims.FindFirst({});
  if (!any) {
    search.outcome = shell::Outcome::Failure("差旅费表打不开：" + any.error, shell::ErrorIcon);
    return search;
  }
  if (any.record == 0) {
    // A table of damaged records alone is no table without claims.
    if (any.Certain())
      search.outcome = shell::Outcome::Failure(std::string(NoHistoryText));
    else
      shell::NoteDamagedRecords(search.leftOut, claims.Path(), any.damagedRecords, "未列出");
    return search;
  }
  const std::string folder = FolderOf(queryPath);
  if (!folder.empty()) {
    const fs::Look look = fs::FolderExists(folder);
    if (look.Failed()) {
      search.outcome = shell::Outcome::Failure("查询表无法写入：" + look.Why(), shell::ErrorIcon);
      return search;
    }
    if (look.NotThere() && !fs::CreateFolder(folder)) {
      search.outcome = shell::Outcome::Failure(
          "查询表无法写入：无法创建文件夹：" + fs::ShownPath(folder) + "（" + fs::LastFolderError() + "）",
          shell::ErrorIcon);
      return search;
    }
  }
  // The numbers are taken as the claims are copied: the query table is not
  // read back, so no read after the copy can fail a search that is made.
  std::set<std::string> seen;
  const store::Copied copied = claims.CopyTo(queryPath, {}, [&](const store::RecordView& r) {
    const text::DateParts d = text::DateFromSerial(r.Date("日期"));
    if (d.year != year || d.month != month) return false;
    if (std::string number = text::IntToText(r.Int("编号")); seen.insert(number).second)
      search.numbers.push_back(std::move(number));
    return true;
  });
  if (!copied) {
    search.numbers.clear();
    search.outcome = shell::Outcome::Failure("查询表无法写入：" + claims.LastError(), shell::ErrorIcon);
    return search;
  }
  // A damaged claim cannot be read, nor its date: it may be of the month.
  shell::NoteDamagedRecords(search.leftOut, claims.Path(), copied.damagedRecords, "未列出");
  (void)claims.Close();  // only read; the copy is written and closed
  // No claim listed while some were left out: what was left out is said.
  if (search.numbers.empty() && search.leftOut.empty())
    search.outcome = shell::Outcome::Failure(std::string(NoHistoryText));
  return search;
}

QueriedClaim ReadStoredClaim(const TravelContext& context, std::string_view numberText) {
  const std::string t = text::Trim(numberText);
  if (t.empty() || !text::IsNumberText(t)) return QueriedClaim::Ok(std::nullopt);
  const double number = text::TextToNumber(t);
  shell::BookTable opened = shell::OpenBookTable(context.ClaimTablePath(), context.books.databasePassword);
  if (!opened.ok()) {
    // No claim table holds no claim. One that is there and does not open is
    // said, never taken for one without claims.
    if (opened.missing()) return QueriedClaim::Ok(std::nullopt);
    return QueriedClaim::Failed("差旅费表打不开：" + opened.error());
  }
  store::Table& claims = opened.table();
  const store::Found at =
      claims.FindFirst([number](const store::RecordView& r) { return text::SameNumber(r.Number("编号"), number); });
  if (!at) return QueriedClaim::Failed("差旅费表打不开：" + at.error);
  if (!at.Certain())
    return QueriedClaim::Failed(shell::DamagedRecordsText(claims.Path(), at.damagedRecords, "不能读取单据"));
  if (at.record == 0 || !claims.GoTo(at.record)) return QueriedClaim::Ok(std::nullopt);
  StoredClaim claim{claims.Text("表头"), claims.Text("内容")};
  if (const Status read = claims.ReadsWhole(); !read) return QueriedClaim::Failed("差旅费表打不开：" + read.error);
  return QueriedClaim::Ok(std::move(claim));
}

}  // namespace yj::travel
