#pragma once
// Goods staged through a kind's picker (several at one quantity) and moved
// into the entry as the picker's OK does; the number of lines written. For
// the test programs of the document kinds (they link the document frame).
#include "docframe/docentry.h"
#include "docframe/staging.h"

#include <QStringList>

namespace velko::test {

inline int pickStaged(const doc::DocKind& kind, doc::DocEntry& e, const QStringList& goods, double qty)
{
    doc::Staging st(kind);
    st.open();
    st.header = &e.header;
    st.setWarehouse(e.header.ckSn);
    st.setDocNumber(e.djh());
    st.beginAdd();
    st.addBatch(goods, qty);
    return st.commit(e);
}

} // namespace velko::test
