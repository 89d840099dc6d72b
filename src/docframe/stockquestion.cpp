/*
 * Decides whether goods may leave a warehouse that holds too little of them. Enough stock passes
 * silently; otherwise the stock parameter chooses between a refusal and a question to the user.
 * Kits and staged goods end in that same decision, and setOutboundStockChecks() hooks it into a
 * document kind.
 */
#include "docframe/stockquestion.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "platform/prompt.h"

namespace velko::doc {

namespace {
// The values kept in a staging answer; anything else means the user has not been asked yet.
const QString kRefused = QStringLiteral("refused");
const QString kAccepted = QStringLiteral("accepted");
} // namespace

// Stock equal to the wanted quantity is enough: 5 of 5 passes, while 3 of 5 is refused with the
// parameter off and asked about with it on.
bool outboundStockOk(double stock, double wanted, const ShortStockTexts& t)
{
    if (stock >= wanted)
        return true;
    if (!isParaOn(gCsKc)) {
        prompt().information(kCaptionSystem, t.refusal);
        return false;
    }
    return prompt().question(kCaptionRemind, t.question);
}

bool kitStockOk(const QString& kitSn, const QString& ckSn, double qty)
{
    // Finds the first component that runs short: at 2 per kit, 3 kits need 6, so a stock of 5
    // gives -1 and matches.
    QString part = getSqlValue(QStringLiteral("select a.g_sn from jxc_kcsp a,jxc_plxx b where a.g_sn=b.pl_gsn and "
                                              "b.g_sn=? and a.ck_sn=? and a.kc_sl-b.pl_sl*?<0 order by a.id limit 1"),
                               {kitSn, ckSn, qty});
    // The join above misses components with no stock row in this warehouse, so they are looked for
    // separately.
    if (part.isEmpty())
        part = getSqlValue(QStringLiteral("select pl_gsn from jxc_plxx where g_sn=? and pl_gsn not in (select g_sn "
                                          "from jxc_kcsp where ck_sn=?) order by id limit 1"),
                           {kitSn, ckSn});
    const QString head = QStringLiteral("至少一个配料：") + part;
    // 0 against 1 is a fixed shortage that forces the refusal or question. A kit without
    // components passes.
    return part.isEmpty() ||
           outboundStockOk(0, 1,
                           {head + QStringLiteral("，库存数量小于出库数量，不能出库！"),
                            head + QStringLiteral("，库存数量小于出库数量，出库后将产生负库存，继续出库吗?")});
}

// The first shortage settles the answer, and later ones follow it without another prompt. Goods
// with enough stock pass even after a refusal and leave the answer alone.
bool outboundStageOk(double stock, QString& answer, const ShortStockTexts& t, double wanted)
{
    if (stock >= wanted)
        return true;
    if (answer == kRefused)
        return false;
    if (answer == kAccepted)
        return true;
    const bool ok = outboundStockOk(stock, wanted, t);
    answer = ok ? kAccepted : kRefused;
    return ok;
}

void setOutboundStockChecks(DocKind& k, const ShortStockTexts& t)
{
    // The texts are captured by copy, so the checks do not depend on the caller's object. Stock is
    // read at each call; a line is checked against its quantity, staging against the default
    // wanted amount.
    k.lineCheck = [t](const QString& gSn, double zsl, const QString& ckSn, const QString&, qint64) {
        return outboundStockOk(textNum(getKcSl(ckSn, gSn)), zsl, t);
    };
    k.stageCheck = [t](const QString& gSn, double, const QString& ckSn, QString& answer) {
        return outboundStageOk(textNum(getKcSl(ckSn, gSn)), answer, t);
    };
}

} // namespace velko::doc
