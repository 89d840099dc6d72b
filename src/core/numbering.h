#pragma once
// Numbering of master records, documents, goods classes and goods.
//
// Table and column names are the code's own names (checked to be plain SQL
// names, DbError otherwise); every value travels as a bound parameter.
#include <QDate>
#include <QString>

namespace velko {

// Next six-digit master code: the largest code of `field` in `table` plus
// one, "100001" for an empty table. A code that is no integer throws DbError.
QString getNewSN(const QString& table, const QString& field);
// The same on the account-set catalogue (codeinfo.dll).
QString getNewSNZT(const QString& table, const QString& field);

// Next document number for today: see getNewDjhByDate.
QString getNewDjh(const QString& table, const QString& field, const QString& prefix);
// Next document number of `prefix` for the day of `date` (its first ten
// characters as "yyyy-MM-dd"): prefix + "yymmdd" + five-digit serial, one
// above the day's largest serial in `table`.`field` (for "XS" also the POS
// and temporary sales lines, for "YF", "FK", "YS", "SK" also the vouchers),
// 10001 for the first of the day. Throws DbError for a date that is no date
// and when the day's serials are used up (99999 taken): a number is never
// handed out twice.
QString getNewDjhByDate(const QString& table, const QString& field, const QString& prefix,
                        const QString& date);

// Largest serial a prefix and day can have.
inline constexpr int kLastDjhSerial = 99999;

// True when the number in `table`.`field` has been taken by someone else:
// rows carry it and none of them is the current operator's, or some row
// carries it under another operator's name (a_name) or the key (a_key) of
// another copy of the program still running (rows a copy no longer running
// left are the operator's, core/runningcopy.h); for an "XS" number also when
// the POS lines or the temporary sales lines hold it.
bool isDjhUsed(const QString& table, const QString& field, const QString& number);

// Several PCs on a server check, save and renumber document numbers at once:
// this holds, until the open transaction ends, the lock under which numbers
// of `prefix` are checked and moved, so that two PCs' steps run one after the
// other and never both move to the same free number. Nothing on SQLite, where
// a write transaction already keeps every other writer out.
void lockDocumentNumbers(const QString& prefix);

// Code for the goods class whose gc_key is given: "1000", "1001", ... under
// the root (gc_key 1), parent code + "100", "101", ... deeper down.
QString getNewClassSN(const QString& gcKey);

// Next eight-digit goods code under `prefix` (the class key gc_cid): the
// prefix padded with zeros to seven characters followed by 1 for the first,
// else the largest code under the prefix plus one; when the prefix's codes
// are used up, the next code of the prefix the overflow leads to.
QString getNewGoodsSN(const QString& prefix);

// Finishes a new goods class row (by id): gc_sn from getNewClassSN(gc_key),
// gc_jm the pinyin initials of gc_name, gc_cid := gc_key.
void setNewClassValue(const QString& classId);
// Renames a goods class (by id): gc_name and its pinyin initials gc_jm.
void setClassName(const QString& classId, const QString& name);

} // namespace velko
