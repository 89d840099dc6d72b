#pragma once
// The start-up's clean-up after restores that were stopped half-way (the
// program killed, the PC switched off), before anything opens the books:
// books that an earlier version left only under a restore's name are put
// back under their own, and the copies and set-aside books that no live
// restore owns are removed, so that the books are whole under their own
// name and nothing of a dead restore stays beside them.
namespace velko {

// Books that an earlier version left under a restore's name alone are put
// back under their own and the operator is told; the restore's copies and
// set-aside books (data/<set>.restore*, .replaced; <set>_restore, _replaced
// on a server) that no live restore owns are removed. Returns the number of
// books put back.
int recoverInterruptedRestores();

} // namespace velko
