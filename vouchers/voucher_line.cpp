// Voucher lines to and from records of pz.edb.
#include "vouchers/voucher_line.h"

#include <tuple>

#include "platform/text/invariant.h"
#include "vouchers/voucher_table.h"

namespace yj::vouchers {

// The order here must match the field enum below and VoucherLineFields(), 25 values in all, so
// each value lands in its own field.
std::vector<store::Value> VoucherLineValues(const VoucherLine& l) {
  return {l.year,     l.month,        l.day,          l.number,      l.row,        l.color,      l.summary,
          l.account,  l.postingAccount, l.detail,     l.debit,       l.credit,     l.direction,  l.spareOne,
          l.spareTwo, l.attachments,  l.supervisor,   l.cashier,     l.reviewer,   l.maker,      l.balance,
          l.reconciliation, l.sourceNumber, l.payrollAccount, l.autoMade};
}

namespace {
// The places of the fields in VoucherLineFields().
namespace field {
// These are slots of m_position, not the table's own field numbers; Count is the number of slots.
enum : int {
  Year, Month, Day, VoucherNumber, Row, Color, Summary, Account, PostingAccount, Detail, Debit, Credit, Direction, SpareOne,
  SpareTwo, Attachments, Supervisor, Cashier, Reviewer, Maker, Balance, Reconciliation, SourceNumber, PayrollAccount,
  AutoMade, Count
};
}  // namespace field
}  // namespace

VoucherLineReader::VoucherLineReader(const store::Table& table) {
  const std::vector<store::FieldSpec> fields = VoucherLineFields();
  // The enum and the position array must have the same length, checked at compile time, since each
  // enum value indexes m_position.
  static_assert(field::Count == std::tuple_size_v<decltype(m_position)>);
  // The field list's length is only known at run time, so it is checked here: the loop below reads
  // fields[i] for every slot of the array.
  YJ_INVARIANT(fields.size() == m_position.size(), "pz.edb's field list and the voucher line reader agree");
  // Each position is looked up by name once, so reading relies on the field names, not on the
  // table's own field order.
  for (std::size_t i = 0; i < m_position.size(); ++i) m_position[i] = table.FieldPosition(fields[i].name);
}

double VoucherLineReader::Year(const store::RecordView& r) const { return r.Number(m_position[field::Year]); }
double VoucherLineReader::Month(const store::RecordView& r) const { return r.Number(m_position[field::Month]); }
// 号 is read as an integer and narrowed to int, as Read does for it.
int VoucherLineReader::Number(const store::RecordView& r) const { return static_cast<int>(r.Int(m_position[field::VoucherNumber])); }

// Builds the whole line from the positions found in the constructor: 年, 月, 日 and the amounts stay
// doubles, while 号, 行次 and 附件 are narrowed to int.
VoucherLine VoucherLineReader::Read(const store::RecordView& r) const {
  const auto& at = m_position;
  VoucherLine l;
  l.year = r.Number(at[field::Year]);
  l.month = r.Number(at[field::Month]);
  l.day = r.Number(at[field::Day]);
  l.number = static_cast<int>(r.Int(at[field::VoucherNumber]));
  l.row = static_cast<int>(r.Int(at[field::Row]));
  l.color = r.Text(at[field::Color]);
  l.summary = r.Text(at[field::Summary]);
  l.account = r.Text(at[field::Account]);
  l.postingAccount = r.Text(at[field::PostingAccount]);
  l.detail = r.Text(at[field::Detail]);
  l.debit = r.Number(at[field::Debit]);
  l.credit = r.Number(at[field::Credit]);
  l.direction = r.Text(at[field::Direction]);
  l.spareOne = r.Number(at[field::SpareOne]);
  l.spareTwo = r.Number(at[field::SpareTwo]);
  l.attachments = static_cast<int>(r.Int(at[field::Attachments]));
  l.supervisor = r.Text(at[field::Supervisor]);
  l.cashier = r.Text(at[field::Cashier]);
  l.reviewer = r.Text(at[field::Reviewer]);
  l.maker = r.Text(at[field::Maker]);
  l.balance = r.Number(at[field::Balance]);
  l.reconciliation = r.Text(at[field::Reconciliation]);
  l.sourceNumber = r.Text(at[field::SourceNumber]);
  l.payrollAccount = r.Text(at[field::PayrollAccount]);
  l.autoMade = r.Bool(at[field::AutoMade]);
  return l;
}

}  // namespace yj::vouchers
