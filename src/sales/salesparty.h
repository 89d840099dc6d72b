#pragma once
// What the sales kinds of the document frame share: the customer as party
// (its panel's list, search and dialogs, the shared customer list kept on
// the one a dialog edits), the sales employees, the sales settlement list
// and the sales rights.
namespace velko::doc {
struct DocKind;
}

namespace velko {

void setSalesParty(doc::DocKind& k);

} // namespace velko
