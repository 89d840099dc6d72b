#pragma once
// Receipt and payment vouchers, the running balances of the cash and bank
// book (jxc_xjyh.xj_ljje) and of the invoice register (jxc_fpdjb.fp_ljje),
// and the member postings.
#include <QString>
#include <QVariantList>

namespace velko {

// Approves a customer receipt voucher (SK) / supplier payment voucher (FK)
// of jxc_ysyfk_dj into jxc_ysyfk, jxc_xjyh (and, with a round-off, a second
// ledger row and a pseudo-goods stock-ledger row). One transaction; the
// voucher's approval flag is set first, guarded by its old value, so a
// voucher already approved is refused with PostRefused and nothing written.
void postYskSk(const QString& djh);
void postYfkFk(const QString& djh);

// Balance of cash or bank account `account`: xj_ljje of its newest counted
// row (xj_chk '1'); 0 when there is none.
double getXjLjje(const QString& account);
// Re-chains xj_ljje of the account's counted rows from `date` on.
void updateXjLjje(const QString& account, const QString& date);

// After a back-dated entry, when the counted rows of the account dated
// `from` through `through` (compared as text) are the only ones added,
// removed or changed: those rows are re-chained one after the other, and
// every later row's balance moves by what they moved, in one statement
// (the amount rounded to 8 decimals; nothing when it is 0). On a book
// whose later balances held, the balances of updateXjLjje(account, from).
void shiftXjLjje(const QString& account, const QString& from, const QString& through);
// The same over the party ledger (k_ljje) of party `code` of kind `kind`
// ("kh", "ghs"), then the party's balance (kh_lwje, ghs_lwje) as its last
// row leaves it, as updateLjje does.
void shiftLjje(const QString& code, const QString& kind, const QString& from, const QString& through);
// Deletes the cash rows that meet `where` (the caller's SQL, `params`
// bound), then shifts the balances after them in every account they were
// in, over the dates they had.
void deleteCashRows(const QString& where, const QVariantList& params);
// The same for the party ledger rows, per party and kind.
void deletePartyRows(const QString& where, const QVariantList& params);

// Invoice balance of party P of type T ('kh' or 'ghs'): with id empty or
// "0" the newest counted row dated up to `date`; otherwise the newest such
// row with an id below `id`. 0 when there is none.
double getFpLjje(const QString& party, const QString& type, const QString& id,
                 const QString& date);
// Re-chains fp_ljje of the party's counted rows from `date` on.
void updateFpLjje(const QString& party, const QString& type, const QString& date);

// Reverses the member side of a sale ("unXS") or sales return ("unXT")
// with member code hySn being un-approved.
void postHyxf(const QString& djh, const QString& hySn, const QString& mode);
// Books the due periodic recharge gifts (one transaction). An account set
// without the member tables or their gift columns books nothing; every
// other error propagates as DbError.
void postHyPeriodGift();
// Level code of jxc_hyfl whose point range holds `points`; "100001" when none.
QString getHyLevel(double points);
// Recomputes hy_ye (consumption remainder) of member hySn when the
// remainder carry-over setting is on.
void updateHyYe(const QString& hySn);

} // namespace velko
