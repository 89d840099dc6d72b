/*
 * Gives return documents their common description and carries out the whole return of an approved
 * source document. setReturnColumns points a kind at the th_ head columns and installs
 * returnHeadRow, which negates the amounts. takeOverWhole asks isReturnedWhole first, then fills
 * the entry's header, copies the lines and leaves the source number in gZdthDjh. Marking the
 * source is a separate step: markReturnedWhole writes the return's number beside the mark, and
 * clearReturnMark later finds the row by that number. A ReturnSource names the table and columns
 * these steps work on.
 */
#include "docframe/docreturn.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "docframe/docentry.h"
#include "docframe/doclists.h"
#include "platform/prompt.h"

namespace velko::doc {

// Expects th_jsfs to be in the row already: it is overwritten in place, while the other columns
// are appended. A due of 120 with 20 paid is stored as -120 and -20.
void returnHeadRow(HeadRow& row, const DocHeader& h)
{
    for (auto& [c, v] : row)
        if (c == QLatin1String("th_jsfs"))
            v = 1;
    row << qMakePair(QStringLiteral("th_yfje"), QVariant(-h.due))
        << qMakePair(QStringLiteral("th_sfje"), QVariant(-h.paid))
        << qMakePair(QStringLiteral("th_fpno"), QVariant(h.fpno.trimmed()))
        << qMakePair(QStringLiteral("th_fpje"), QVariant(-h.fpje))
        << qMakePair(QStringLiteral("th_hkje"), QVariant(0))
        << qMakePair(QStringLiteral("th_kmmc"), QVariant(h.kmmc))
        << qMakePair(QStringLiteral("th_qk"), QVariant(0));
}

const ReturnSource& receiptSource()
{
    static const ReturnSource s{"jxc_jhd", "j_th", "j_dhdid"};
    return s;
}

const ReturnSource& saleSource()
{
    static const ReturnSource s{"jxc_lsxsd", "ls_th", "ls_fdmc"};
    return s;
}

void setReturnColumns(DocKind& k)
{
    k.lp = QStringLiteral("th_");
    k.hDue = QStringLiteral("th_yfje");
    k.hPaid = QStringLiteral("th_sfje");
    k.setApprovalColumns(k.lp);
    k.hJsfs = QStringLiteral("th_jsfs");
    k.hPayback = QStringLiteral("th_hkje");
    k.hKmmc = QStringLiteral("th_kmmc");
    k.hRef.clear();
    k.hContract.clear();
    k.negativeAmounts = true;
    k.headRow = returnHeadRow;
    k.lineTmbz = false;
    k.pickerAsksDuplicate = false;
}

void setReturnMenuTexts(DocKind& k)
{
    k.texts.insert(QStringLiteral("menuAdd"), QStringLiteral("增加商品(&W)"));
    k.texts.insert(QStringLiteral("menuModi"), QStringLiteral("修改商品(&X)"));
    k.texts.insert(QStringLiteral("menuDel"), QStringLiteral("删除商品(&Y)"));
    k.texts.insert(QStringLiteral("menuPrint"), QStringLiteral("打印单据(&Z)"));
    k.texts.insert(QStringLiteral("menuPanelKey"), QStringLiteral("(&T)"));
}

QString returnedWholeText() { return QStringLiteral("该单据已经进行过整单退货，不能重复退货！"); }

bool isReturnedWhole(const ReturnSource& s, const QString& djh)
{
    // The query selects the number itself, so any answer means a marked row exists; an unknown
    // number counts as not returned.
    return !getSqlValue(QStringLiteral("select gl_djh from %1 where gl_djh=? and %2=1").arg(s.headTable, s.markCol),
                        {djh})
                .isEmpty();
}

void markReturnedWhole(const ReturnSource& s, const QString& djh, const QString& returnDjh)
{
    execSql(QStringLiteral("update %1 set %2=1,%3=? where gl_djh=?").arg(s.headTable, s.markCol, s.returnCol),
            {returnDjh, djh});
}

void clearReturnMark(const ReturnSource& s, const QString& returnDjh)
{
    // Cleared rows hold '' in the return column, so an empty number would match all of them.
    if (returnDjh.isEmpty())
        return;
    execSql(QStringLiteral("update %1 set %2=0,%3='' where %3=?").arg(s.headTable, s.markCol, s.returnCol),
            {returnDjh});
}

bool takeOverWhole(DocEntry& e, const DocKind& source, const ReturnSource& mark, const QString& djh,
                   const QString& copyLines, const std::function<void(const DataSet& head)>& more)
{
    if (isReturnedWhole(mark, djh)) {
        prompt().information(kCaptionSystem, returnedWholeText());
        return false;
    }
    // These are inner joins: the head is found only with status 1 and with its party, warehouse
    // and employee rows present.
    const DataSet h = openQuerySelect(
        QStringLiteral("select a.*,b.%1,c.ck_name,d.u_name from %2 a,%3 b,jxc_ckxx c,jxc_user d where a.%4=b.%4 and "
                       "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.%5=1 and a.gl_djh=? order by a.id")
            .arg(source.partyNameCol, source.headTable, source.partyTable, source.partyCol, source.hStatus),
        {djh});
    if (h.isEmpty()) {
        // The list that offered it may be older than another PC's un-approval or deletion.
        const DataSet at = openQuerySelect(
            QStringLiteral("select %1 from %2 where gl_djh=?").arg(source.hStatus, source.headTable), {djh});
        const QString what = QStringLiteral("整单退货");
        if (at.isEmpty())
            prompt().information(kCaptionSystem, goneRefusal(djh, what));
        else if (at.number(source.hStatus) != 1)
            prompt().information(kCaptionSystem, notApprovedRefusal(djh, what));
        return false;
    }
    DocHeader& hd = e.header;
    hd.due = h.number(source.hDue);
    hd.paid = h.number(source.hPaid);
    hd.note = h.text(source.hNote);
    hd.partyName = h.text(source.partyNameCol);
    hd.partySn = h.text(source.partyCol);
    hd.takeWarehouseAndEmployee(h);
    if (more)
        more(h);
    // The global belongs to the return's own kind, not to the source's.
    if (e.kind().partyGlobal)
        *e.kind().partyGlobal = hd.partySn;
    {
        // ensureFree comes before e.djh() is read, so the lines are inserted under the number it
        // settled on, within the same transaction.
        Transaction tx;
        e.number().ensureFree(hd.date);
        execSql(copyLines, SqlParams{e.djh()} + ownParams() + SqlParams{djh});
        tx.commit();
    }
    // Set after the commit, so a copy that throws leaves no source number behind for a later save.
    gZdthDjh = djh;
    e.openGridViewData();
    return true;
}

} // namespace velko::doc
