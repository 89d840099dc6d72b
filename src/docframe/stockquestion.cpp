#include "docframe/stockquestion.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "platform/prompt.h"

namespace velko::doc {

namespace {
const QString kRefused = QStringLiteral("refused");
const QString kAccepted = QStringLiteral("accepted");
} // namespace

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

bool outboundStageOk(double stock, QString& answer, const ShortStockTexts& t)
{
    if (stock >= 1)
        return true;
    if (answer == kRefused)
        return false;
    if (answer == kAccepted)
        return true;
    const bool ok = outboundStockOk(stock, 1, t);
    answer = ok ? kAccepted : kRefused;
    return ok;
}

void setOutboundStockChecks(DocKind& k, const ShortStockTexts& t)
{
    k.lineCheck = [t](const QString& gSn, double zsl, const QString& ckSn, const QString&, qint64) {
        return outboundStockOk(textNum(getKcSl(ckSn, gSn)), zsl, t);
    };
    k.stageCheck = [t](const QString& gSn, double, const QString& ckSn, QString& answer) {
        return outboundStageOk(textNum(getKcSl(ckSn, gSn)), answer, t);
    };
}

} // namespace velko::doc
