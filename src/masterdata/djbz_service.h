#pragma once
// The common document notes (jxc_djbz) of the remark picker, and the notes
// typed on earlier purchase receipts that it offers besides.
#include "masterdata/ckgl_service.h"

#include <QString>

namespace velko {

inline constexpr const char* kDjbzListSql = "select * from jxc_djbz order by id";
// The notes of the first ten purchase receipts (by id) that have one.
inline constexpr const char* kDjbzHistorySql =
    "select j_note from jxc_jhd where j_note<>'' order by id limit 10";

// Adds a note (empty `sn`) or saves the note with code `sn`; false after a
// refusal. The note is stored through getSafeStr and compared for
// duplicates in that form.
bool djbzSave(const QString& sn, const QString& text);
// Deletes the note `sn` after the question.
bool djbzDelete(const QString& sn);

} // namespace velko
