// Voucher lines to and from records of pz.edb, by field position.
#include "vouchers/voucher_line.h"

namespace yj::vouchers {

std::vector<store::Value> VoucherLineValues(const VoucherLine& l) {
  return {l.year,     l.month,        l.day,          l.number,      l.row,        l.color,      l.summary,
          l.account,  l.postingAccount, l.detail,     l.debit,       l.credit,     l.direction,  l.spareOne,
          l.spareTwo, l.attachments,  l.supervisor,   l.cashier,     l.reviewer,   l.maker,      l.balance,
          l.reconciliation, l.sourceNumber, l.payrollAccount, l.autoMade};
}

namespace {
template <class R>
VoucherLine Read(const R& r) {
  VoucherLine l;
  l.year = r.Number(1);
  l.month = r.Number(2);
  l.day = r.Number(3);
  l.number = static_cast<int>(r.Int(4));
  l.row = static_cast<int>(r.Int(5));
  l.color = r.Text(6);
  l.summary = r.Text(7);
  l.account = r.Text(8);
  l.postingAccount = r.Text(9);
  l.detail = r.Text(10);
  l.debit = r.Number(11);
  l.credit = r.Number(12);
  l.direction = r.Text(13);
  l.spareOne = r.Number(14);
  l.spareTwo = r.Number(15);
  l.attachments = static_cast<int>(r.Int(16));
  l.supervisor = r.Text(17);
  l.cashier = r.Text(18);
  l.reviewer = r.Text(19);
  l.maker = r.Text(20);
  l.balance = r.Number(21);
  l.reconciliation = r.Text(22);
  l.sourceNumber = r.Text(23);
  l.payrollAccount = r.Text(24);
  l.autoMade = r.Bool(25);
  return l;
}
}  // namespace

VoucherLine ReadVoucherLine(const store::RecordView& record) { return Read(record); }
VoucherLine ReadVoucherLine(const store::Table& table) { return Read(table); }

}  // namespace yj::vouchers
