// Voucher lines to and from records of pz.edb.
#include "vouchers/voucher_line.h"

#include <tuple>

#include "platform/text/invariant.h"
#include "vouchers/voucher_table.h"

namespace yj::vouchers {

std::vector<store::Value> VoucherLineValues(const VoucherLine& l) {
  return {l.year,     l.month,        l.day,          l.number,      l.row,        l.color,      l.summary,
          l.account,  l.postingAccount, l.detail,     l.debit,       l.credit,     l.direction,  l.spareOne,
          l.spareTwo, l.attachments,  l.supervisor,   l.cashier,     l.reviewer,   l.maker,      l.balance,
          l.reconciliation, l.sourceNumber, l.payrollAccount, l.autoMade};
}

namespace {
// The places of the fields in VoucherLineFields().
enum Field {
  Year, Month, Day, VoucherNumber, Row, Color, Summary, Account, PostingAccount, Detail, Debit, Credit, Direction, SpareOne,
  SpareTwo, Attachments, Supervisor, Cashier, Reviewer, Maker, Balance, Reconciliation, SourceNumber, PayrollAccount,
  AutoMade, FieldCount
};
}  // namespace

template <class Source>
void VoucherLineReader::Find(const Source& source) {
  const std::vector<store::FieldSpec> fields = VoucherLineFields();
  static_assert(FieldCount == std::tuple_size_v<decltype(m_position)>);
  YJ_INVARIANT(fields.size() == m_position.size(), "pz.edb's field list and the voucher line reader agree");
  for (std::size_t i = 0; i < m_position.size(); ++i) m_position[i] = source.FieldPosition(fields[i].name);
}

VoucherLineReader::VoucherLineReader(const store::Table& table) { Find(table); }
VoucherLineReader::VoucherLineReader(const store::RecordView& record) { Find(record); }

int VoucherLineReader::Number(const store::RecordView& r) const { return static_cast<int>(r.Int(m_position[VoucherNumber])); }

VoucherLine VoucherLineReader::Read(const store::RecordView& r) const {
  const auto& at = m_position;
  VoucherLine l;
  l.year = r.Number(at[Year]);
  l.month = r.Number(at[Month]);
  l.day = r.Number(at[Day]);
  l.number = static_cast<int>(r.Int(at[VoucherNumber]));
  l.row = static_cast<int>(r.Int(at[Row]));
  l.color = r.Text(at[Color]);
  l.summary = r.Text(at[Summary]);
  l.account = r.Text(at[Account]);
  l.postingAccount = r.Text(at[PostingAccount]);
  l.detail = r.Text(at[Detail]);
  l.debit = r.Number(at[Debit]);
  l.credit = r.Number(at[Credit]);
  l.direction = r.Text(at[Direction]);
  l.spareOne = r.Number(at[SpareOne]);
  l.spareTwo = r.Number(at[SpareTwo]);
  l.attachments = static_cast<int>(r.Int(at[Attachments]));
  l.supervisor = r.Text(at[Supervisor]);
  l.cashier = r.Text(at[Cashier]);
  l.reviewer = r.Text(at[Reviewer]);
  l.maker = r.Text(at[Maker]);
  l.balance = r.Number(at[Balance]);
  l.reconciliation = r.Text(at[Reconciliation]);
  l.sourceNumber = r.Text(at[SourceNumber]);
  l.payrollAccount = r.Text(at[PayrollAccount]);
  l.autoMade = r.Bool(at[AutoMade]);
  return l;
}

}  // namespace yj::vouchers
