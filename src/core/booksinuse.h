#pragma once
// Whether another PC or program works in the books of the account set in use.
namespace velko {

// True when a client other than this program's own connection to the books
// works in them: on a server another session on the set's database, or a
// restore of it under way (a backup's pg_dump that has just ended is waited
// for a moment), on SQLite another connection holding the file open, of
// another copy of the program or of any program. No operation may be open
// on the main connection: on SQLite it is closed for the look and opened
// again on the same file. Database errors throw.
bool booksInUseElsewhere();

} // namespace velko
