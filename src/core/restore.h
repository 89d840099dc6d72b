#pragma once
// The restore of an account set from one of its backups, from the backup
// window and the account-set window. The books are replaced in one step by
// a copy that has been checked to be a whole account set of this program,
// and only while no other PC or program works in them, so that a failed or
// interrupted restore leaves the old books or the restored ones, never a
// mixture or nothing (the start-up's recovery, restorerecovery.h, clears
// what an interrupted one left beside them).
#include <QString>

namespace velko {

// Replaces the books of account set `fileName` by the backup `file`. The
// backup is written beside the books as a complete database, checked to
// hold the account set's schema and only then put in their place in one
// step; on any failure the books stay as they were. Refused while another
// PC or program works in the books. When the account-set connection was on
// that set it is reopened on the restored books, and the old books come
// back when they do not open. False with `error` set on failure (and
// `detail` with what the server's programs said, for the error log).
// Throws nothing.
bool restoreAccountSet(const QString& fileName, const QString& file, QString* error = nullptr,
                       QString* detail = nullptr);

} // namespace velko
