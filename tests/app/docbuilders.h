#pragma once
// Documents entered as their windows enter them, for the tests of approval
// and of two PCs on one document: the entry with its header complete, lines
// through the line editor, lines as the stock kinds' pickers write them.
#include "core/db.h"
#include "core/globals.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/lineeditor.h"
#include "fixture.h"
#include "inventory/kcdbkind.h"
#include "platform/clock.h"

#include <gtest/gtest.h>
#include <memory>

namespace velko::test {

// The second warehouse the fixtures make beside kMain (named "二号仓").
inline const QString kCk2 = QStringLiteral("300001");

// A new entry of `k` with its header complete, as the window leaves it: in
// kCk2 (a transfer from there to kMain, named `mainName`), employee 400001,
// supplier or customer 200001, department D01.
inline std::unique_ptr<doc::DocEntry> completeEntry(const doc::DocKind& k, const QString& mainName)
{
    auto e = std::make_unique<doc::DocEntry>(k);
    e->header.date = velko::today().toString("yyyy-MM-dd");
    e->initTab();
    e->header.ckSn = kCk2;
    e->header.ckName = "二号仓";
    e->header.uSn = "400001";
    e->header.uName = "张三";
    e->header.kmmc = "现金";
    if (!k.hWarehouse2.isEmpty()) {
        e->header.ckSn2 = kMain;
        e->header.ckName2 = mainName;
    }
    if (k.hasParty()) {
        const bool dept = k.partyTable == QLatin1String("jxc_dept");
        e->header.partySn = dept ? QStringLiteral("D01") : QStringLiteral("200001");
        e->header.partyName = dept                                        ? QStringLiteral("一车间")
                              : k.partyTable == QLatin1String("jxc_khxx") ? QStringLiteral("甲客户")
                                                                           : QStringLiteral("甲供货商");
        if (k.partyGlobal)
            *k.partyGlobal = e->header.partySn;
    }
    gKhSn = QStringLiteral("200001");
    return e;
}

// A line through the line editor, as the operator enters it.
inline void editLine(doc::DocEntry& e, const QString& g, double qty, double price = -1, double discount = 1,
                     const QString& unit = {}, double tax = 0)
{
    doc::LineEditor ed(e.kind());
    ed.ckSn = e.header.ckSn;
    ed.load(doc::EditorMode::New, g, 0, &e);
    if (!unit.isEmpty())
        ed.setUnit(unit);
    if (price >= 0)
        ed.setPrice(price);
    if (tax != 0)
        ed.setTax(tax);
    if (discount != 1)
        ed.setDiscount(discount);
    ed.setQuantity(qty);
    EXPECT_EQ(ed.ok(&e), QString()) << g.toStdString();
    e.openGridViewData();
    e.updateBottomJe();
}

// A line as the stock kinds' pickers write it: quantity, price, amount.
inline void addStockLine(doc::DocEntry& e, const QString& g, double qty, double dj, double zsl = 0,
                         const QString& unit = QStringLiteral("个"))
{
    doc::LineValues v;
    v.gSn = g;
    v.sl = qty;
    v.zsl = zsl > 0 ? zsl : qty;
    v.dj = dj;
    v.sj = dj * 1.5;
    v.zje = e.kind().prefix == QLatin1String("DB") ? kcdbAmount(v.dj, v.sj, qty) : roundRule(qty * dj, 2);
    v.dwName = unit;
    e.insertLine(v);
    e.openGridViewData();
    e.updateBottomJe();
}

} // namespace velko::test
