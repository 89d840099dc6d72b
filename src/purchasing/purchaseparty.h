#pragma once
// What the purchase kinds of the document frame share: the supplier as
// party, the purchasing employees, the purchase settlement list, the
// purchase price rule (cs_cgdj) and approval on save (cs_shdj).
namespace velko::doc {
struct DocKind;
}

namespace velko {

void setPurchaseParty(doc::DocKind& k);

} // namespace velko
