/*
 * Builds the common descriptor of the stock document kinds and offers two helpers for them, the
 * staged list's columns and the first checks on saving. stockKind() starts from a default DocKind
 * and overwrites what differs, so a field not set here keeps the frame's default, and a kind can
 * still change the result afterwards.
 */
#include "docframe/stockkind.h"

#include "core/params.h"
#include "docframe/docentry.h"

namespace velko::doc {

DocKind stockKind(const StockKindId& id)
{
    DocKind k;
    k.prefix = id.prefix;
    k.tag = k.pickerTag = k.prinKindWord = id.tag;
    k.caption = k.typeName = id.caption;
    k.pickerCaption = QStringLiteral("增加商品(") + id.caption + QLatin1Char(')');
    k.editorCaption = QStringLiteral("商品信息(") + id.caption + QLatin1Char(')');
    k.pendingCaption = id.pendingCaption;
    k.headTable = id.headTable;
    k.lineTable = id.lineTable;
    k.lp = id.lp;
    k.lineFields = {QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zje")};
    k.hDate = id.hDate;
    k.warehouseLabel = id.warehouseLabel;
    k.dateLabel = id.dateLabel;
    // Needs lp, so it must follow the assignment above.
    k.setApprovalColumns(k.lp);
    // Emptied explicitly, to override any column name a default DocKind brings along.
    k.hJsfs.clear();
    k.hRef.clear();
    k.hContract.clear();
    k.ledgerFlag = id.prefix.toLower();
    k.saveApproveQuestion = approveSaveQuestion(id.caption + QStringLiteral("查询"));
    k.logPending = QStringLiteral("增加未审核") + id.caption + QStringLiteral("单");
    k.logDelete = k.logDeleteEmpty = QStringLiteral("删除") + id.caption + QStringLiteral("单：");
    k.pieces = DocPieces::stock();
    k.texts = DocPieces::stockTexts();
    k.userFlag = QStringLiteral("u_kc");
    k.rightGroup = QStringLiteral("kcgl");
    k.rightEntry = id.rightEntry;
    // The three rights must be numbered in a row: an entry right of 40 makes approval 41 and
    // un-approval 42.
    k.rightCheck = id.rightEntry + 1;
    k.rightUncheck = id.rightEntry + 2;
    // Reads the setting at each call, so a change applies without building the kind again. The
    // comparison is exact: "false" in lower case counts as on.
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
    k.fixClash = false;
    k.lineTmbz = false;
    k.warehouseLockedByLines = true;
    k.pickerAsksDuplicate = false;
    k.staging.listWhere.clear();
    k.staging.listExtra.clear();
    k.staging.newestFirst = false;
    return k;
}

QVector<QPair<QString, QString>> stockStagedColumns(const QVector<QPair<QString, QString>>& more)
{
    return QVector<QPair<QString, QString>>{{QStringLiteral("g_name"), QStringLiteral("商品名称")},
                                            {QStringLiteral("dw_name"), QStringLiteral("单位")},
                                            {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                                            {QStringLiteral("color_name"), QStringLiteral("颜色")}} +
           more;
}

// Code and name must both be filled, so a name without its code is refused like an empty choice.
// Only the first refusal is returned.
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
