#pragma once
// What the log viewer, the tip of the day, the stock reminders and the
// notepad read and write, without widgets.
#include "core/db.h"

#include <QDate>
#include <QString>

namespace velko {

struct BoundQuery {
    QString sql;
    SqlParams params;
};

// ---- Operation log ----------------------------------------------------------
// The log rows of the period (the last day up to 23:59:00) whose text or
// operator contains `key` (trimmed, in its stored form), newest first.
BoundQuery logSearchSql(const QDate& from, const QDate& to, const QString& key);
// Deletes every row of the log; one transaction.
void clearLog();

// ---- Tip of the day ---------------------------------------------------------
struct Tip {
    qint64 id = 0; // 0: no tip at all
    QString text;
};
// The tip an opening shows: the tip shown last while it was shown today (or
// never dated), else the next one in the table's rotation; id 0 without tips.
Tip tipForToday();
// The tip after (`forward`) or before the one shown, wrapping round.
Tip neighbourTip(qint64 shownId, bool forward);
// Marks `id` as the tip shown today and stores the start-up box; one transaction.
void recordTip(qint64 id, bool showAtStart);
// The stored state of the box 启动时显示 (t_mryt "1").
bool tipShowAtStart();
void storeTipShowAtStart(bool on);

// ---- Stock reminders --------------------------------------------------------
// Enabled goods (the pseudo goods excepted) below their minimum stock: with
// `ckSn` "-1" by total stock, otherwise by the stock of that warehouse (goods
// without a stock row there are not listed); lowest stock first. `key` is
// looked for in code, name and mnemonic.
BoundQuery stockAlarmSql(const QString& ckSn, const QString& key);

// ---- Notepad ------------------------------------------------------------------
// The stored note (rich text); empty when there is none.
QString loadNote();
// Stores the note: "无内容" when `plainText` is empty, else `richText`; the
// first save makes the table's one row. One transaction.
void saveNote(const QString& richText, const QString& plainText);
inline const QString kEmptyNote = QStringLiteral("无内容");

} // namespace velko
