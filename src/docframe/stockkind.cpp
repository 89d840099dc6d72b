#include "docframe/stockkind.h"

#include "core/params.h"
#include "docframe/docentry.h"

namespace velko::doc {

void setStockKind(DocKind& k, int rightEntry)
{
    k.hStatus = k.lp + QStringLiteral("status");
    k.hChecker = k.lp + QStringLiteral("checker");
    k.hChkrq = k.lp + QStringLiteral("chkrq");
    k.hNote = k.lp + QStringLiteral("note");
    k.hJsfs.clear();
    k.hRef.clear();
    k.hContract.clear();
    k.pieces = DocPieces::stock();
    k.texts = DocPieces::stockTexts();
    k.userFlag = QStringLiteral("u_kc");
    k.pickerTag = k.tag;
    k.rightGroup = QStringLiteral("kcgl");
    k.rightEntry = rightEntry;
    k.rightCheck = rightEntry + 1;
    k.rightUncheck = rightEntry + 2;
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
    k.fixClash = false;
    k.lineTmbz = false;
    k.warehouseLockedByLines = true;
    k.pickerAsksDuplicate = false;
    k.staging.listWhere.clear();
    k.staging.listExtra.clear();
    k.staging.newestFirst = false;
}

QString headerRefusal(const DocEntry& e, const QString& noLines, const QString& noWarehouse)
{
    const DocHeader& h = e.header;
    if (!e.hasLines())
        return noLines;
    if (h.uSn.isEmpty() || h.uName.isEmpty())
        return QStringLiteral("请选择经办人！");
    if (h.ckSn.isEmpty() || h.ckName.isEmpty())
        return noWarehouse;
    return {};
}

} // namespace velko::doc
