/*
 * Turns approved orders into lines of the document being entered: either a whole order, which
 * replaces the operator's lines, or single order lines, which are added to them. Two functions
 * build the lists from one filter, two do the import in a transaction, and the dialog ties them
 * together: its search fills the grids, and its buttons hand the chosen number or line ids to the
 * entry of the window that opened it. Order table and column names come from the OrderLink and its
 * kinds, so the same statements serve different pairs of kinds.
 */
#include "docframe/orderimport.h"

#include "core/apperror.h"
#include "core/runningcopy.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/db.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/safestr.h"
#include "core/sqlwhere.h"
#include "docframe/datemenu.h"
#include "docframe/docentry.h"
#include "docframe/dockind.h"
#include "docframe/docui.h"
#include "docframe/dochost.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/numtext.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

QString like(const QString& key) { return QLatin1Char('%') + key + QLatin1Char('%'); }

// The open part of an order line: ordered less taken.
QString openRest(const DocKind& o, const QString& alias = {})
{
    // The alias goes before both columns, as the joined queries need. A line with 10 ordered and 4
    // taken passes; with 10 taken it does not.
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral("%1%2>%1%3").arg(a, o.col("sl"), o.receivedCol());
}

// The head of the document from the order head `o`.
void fillHead(const OrderLink& l, DocEntry& e, const DataSet& o, bool whole)
{
    // The columns are named by the order's kind, since `o` is an order head, while the values land
    // in the header of the target document.
    const DocKind& k = l.order();
    DocHeader& h = e.header;
    h.note = o.text(k.hNote);
    h.partyName = o.text(k.partyNameCol);
    h.partySn = o.text(k.partyCol);
    h.jsfs = o.integer(k.hJsfs);
    h.takeWarehouseAndEmployee(o);
    h.kmmc = o.text(k.hKmmc);
    // Only a document made from one whole order refers back to it. Lines picked one by one may
    // come from several orders, so the reference and the invoice fields then stay as they are.
    if (whole) {
        h.ref = o.text(QStringLiteral("gl_djh"));
        if (l.wholeClearsInvoice) {
            h.fpno.clear();
            h.fpje = h.yf = h.bzf = 0;
        }
    }
    // A target kind may name a global that mirrors the party; it has to follow the header whenever
    // the party changes here.
    if (QString* g = l.target().partyGlobal)
        *g = h.partySn;
}

// Reads order heads with the names of warehouse, employee and party. The joins are inner ones, so
// an order whose warehouse, employee or party row is missing gives no row, and callers must be
// ready for an empty result.
DataSet orderHead(const OrderLink& l, const QString& where, const SqlParams& p)
{
    const DocKind& k = l.order();
    return openQuerySelect(QStringLiteral("select a.*,c.ck_name,d.u_name,b.%1 from %2 a,%3 b,jxc_ckxx c,jxc_user d where "
                                          "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.%4=b.%4 and ")
                                   .arg(k.partyNameCol, k.headTable, k.partyTable, k.partyCol) +
                               where + QStringLiteral(" order by a.id"),
                           p);
}

// Copies the order lines chosen by `where` (over the order line table)
// into the document; the number of lines.
int copyLines(const OrderLink& l, DocEntry& e, const QString& where, const QVariant& key, bool original)
{
    // The values are bound by position: document number and operator fill the two places inside
    // the select list, the copy key fills the `?` after it, and `key` the one in `where`. Without
    // `original` a line already taken in full is left out, so the count can be 0 for an existing
    // line.
    const DocKind& o = l.order();
    // The lines are the operator's in this running copy.
    return execSqlRows(QStringLiteral("insert into %1 (%2,a_key) select %3,? from %4 where %5%6 order by id")
                           .arg(l.target().lineTable, l.copyCols, l.copySelect(original), o.lineTable,
                                original ? QString() : openRest(o) + QStringLiteral(" and "), where),
                       {e.djh(), gOperatorName, copyKey(), key});
}

} // namespace

// Builds the list of approved orders. Without showDone a subselect first finds the numbers of
// orders in the period that are not void and have at least one open line, and the join keeps only
// those; with showDone void and completed orders are listed too. Each value is appended to `p`
// right after its placeholder is written, so SQL and parameters must be changed together. With a
// warehouse, a key and no showDone that is 2+2+1+4 = 9 values.
void orderListSql(const OrderLink& l, const OrderImportFilter& f, QString& sql, SqlParams& p)
{
    const DocKind& k = l.order();
    // The time of day keeps documents of the last day in the period: up to 2024-05-31 becomes
    // 2024-05-31 23:59:00.
    const QString to = f.to + QStringLiteral(" 23:59:00");
    const QString cols = QStringLiteral("select a.*,c.ck_name,d.u_name,b.%1 from %2 a,%3 b,jxc_ckxx c,jxc_user d")
                             .arg(k.partyNameCol, k.headTable, k.partyTable);
    p.clear();
    if (!f.showDone) {
        sql = cols + QStringLiteral(",(select distinct x.gl_djh from %1 x,%2 y where x.gl_djh=y.gl_djh and %3 and "
                                    "y.%4=0 and y.%5>=? and y.%5<=?) e where a.gl_djh=e.gl_djh and ")
                         .arg(k.lineTable, k.headTable, openRest(k, QStringLiteral("x")), k.hVoid, k.hDate);
        p << f.from << to;
    } else {
        sql = cols + QStringLiteral(" where ");
    }
    sql += QStringLiteral("a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.%1=b.%1 and a.%2=1 and a.%3>=? and a.%3<=? ")
               .arg(k.partyCol, k.hStatus, k.hDate);
    p << f.from << to;
    // "-1" stands for no warehouse filter; the dialog also passes it when the link offers no such
    // choice.
    if (f.ckSn != QLatin1String("-1")) {
        sql += QStringLiteral(" and a.ck_sn=? ");
        p << f.ckSn;
    }
    if (!f.key.isEmpty()) {
        sql += QStringLiteral(" and (a.gl_djh like ? or b.%1 like ? or b.%2 like ? or b.%3 like ?) ")
                   .arg(k.partyNameCol, k.partyJmCol, k.partyCol);
        p << like(f.key) << like(f.key) << like(f.key) << like(f.key);
    }
    // A listOrder given by the link is appended as it stands, so it must be a whole "order by"
    // clause.
    sql += l.listOrder.isEmpty() ? QStringLiteral(" order by a.id desc") : l.listOrder;
}

// Builds the list of single lines from approved orders, with dsl as the quantity still open (10
// ordered, 4 taken: 6). The void mark is selected but not tested, so lines of a void order can
// appear; importOrderLines refuses those when they are picked.
void orderLineListSql(const OrderLink& l, const OrderImportFilter& f, QString& sql, SqlParams& p)
{
    const DocKind& k = l.order();
    p.clear();
    sql = QStringLiteral("select a.*,b.%1,b.ck_sn,b.u_sn,b.%2,b.%3,c.ck_name,d.u_name,e.%4,f.g_name,f.gg_name,"
                         "f.color_name,a.%5-a.%6 as dsl from %7 a,%8 b,%9 e,jxc_ckxx c,jxc_user d,jxc_goods f where "
                         "a.gl_djh=b.gl_djh and b.ck_sn=c.ck_sn and b.u_sn=d.u_sn and b.%2=e.%2 and a.g_sn=f.g_sn")
              .arg(k.hDate, k.partyCol, k.hVoid, k.partyNameCol, k.col("sl"), k.receivedCol(), k.lineTable,
                   k.headTable, k.partyTable) +
          QStringLiteral(" and b.%1=1 and b.%2>=? and b.%2<=? ").arg(k.hStatus, k.hDate);
    p << f.from << f.to + QStringLiteral(" 23:59:00");
    if (!f.showDone)
        sql += QStringLiteral(" and ") + openRest(k, QStringLiteral("a")) + QLatin1Char(' ');
    if (f.ckSn != QLatin1String("-1")) {
        sql += QStringLiteral(" and b.ck_sn=? ");
        p << f.ckSn;
    }
    if (!f.key.isEmpty()) {
        sql += QStringLiteral(" and (b.gl_djh like ? or e.%1 like ? or e.%2 like ? or e.%3 like ? or a.g_sn like ? or "
                              "f.g_name like ? or f.g_jm like ?) ")
                   .arg(k.partyNameCol, k.partyJmCol, k.partyCol);
        // One value for each of the seven "like" places above; a column added there needs the
        // count raised.
        for (int i = 0; i < 7; ++i)
            p << like(f.key);
    }
    sql += QStringLiteral(" order by a.gl_djh desc,a.id desc");
}

// Replaces the operator's lines of the document by those of one order. The status and the void
// mark are read again here, because the list the number came from may be out of date. A refusal
// happens before anything is changed and returns false.
bool importOrder(const OrderLink& l, DocEntry& e, const QString& order, bool original)
{
    const DocKind& k = l.order();
    const DataSet o = orderHead(l, QStringLiteral("a.gl_djh=?"), {order});
    if (o.isEmpty() || o.text(k.hStatus) != QLatin1String("1")) {
        prompt().information(kCaptionSystem, QStringLiteral("订单") + order + QStringLiteral("不是已审核的订单，不能导入！"));
        return false;
    }
    if (o.flag(k.hVoid)) {
        prompt().information(kCaptionSystem, QStringLiteral("订单") + order + QStringLiteral("已作废，不能导入！"));
        return false;
    }
    {
        Transaction tx;
        // Only the operator's own lines hold the number after this.
        e.number().ensureFree(e.header.date);
        // The number is settled before this, since ensureFree may change what djh() returns. The
        // delete is limited to the rows of this operator and running copy, and it comes before the
        // copy, which would otherwise lose the new lines again.
        execSql(QStringLiteral("delete from %1 where gl_djh=? and ").arg(l.target().lineTable) + ownRows(),
                SqlParams{e.djh()} + ownParams());
        copyLines(l, e, QStringLiteral("gl_djh=?"), order, original);
        if (l.afterImport)
            l.afterImport(e, o.text(QStringLiteral("ck_sn")));
        tx.commit();
    }
    // The head is filled once the lines are committed; an exception in the block above never gets
    // this far.
    fillHead(l, e, o, true);
    e.openGridViewData();
    e.updateBottomJe();
    return true;
}

// Adds single order lines to the document and returns how many were copied. Lines that may not be
// taken are collected with a reason and reported at the end, while the others still go in.
// Starting from an empty document, picks of party A, B and A give 2: the first sets the party, the
// second is refused, the third matches. Ids that no longer exist are passed over.
int importOrderLines(const OrderLink& l, DocEntry& e, const QList<qint64>& ids, bool original)
{
    const DocKind& k = l.order();
    const DocKind& t = l.target();
    QStringList refused;
    int n = 0;
    // Asked before the first copy, because afterwards it could not tell whether the document began
    // empty.
    const bool hadLines = e.hasLines();
    {
        Transaction tx;
        e.number().ensureFree(e.header.date);
        // The document's party once it holds lines; else the first line taken sets it.
        QString party = hadLines ? e.header.partySn : QString();
        qint64 firstTaken = 0;
        QString firstCk;
        for (qint64 id : ids) {
            const DataSet r = openQuerySelect(
                QStringLiteral("select a.id2,a.g_sn,a.gl_djh,b.%1 as party,b.%2 as qk,b.%3 as st,b.ck_sn from %4 a,%5 b "
                               "where a.gl_djh=b.gl_djh and a.id=? order by b.id")
                    .arg(k.partyCol, k.hVoid, k.hStatus, k.lineTable, k.headTable),
                {id});
            if (r.isEmpty())
                continue;
            const QString what = r.text(QStringLiteral("gl_djh")) + QStringLiteral("：") + r.text(QStringLiteral("g_sn"));
            if (r.text(QStringLiteral("st")) != QLatin1String("1") || r.flag(QStringLiteral("qk"))) {
                refused << what + QStringLiteral("（订单已作废或未审核）");
                continue;
            }
            // An order line counts as present when a document line carries its id2 in id3 together
            // with the same goods. The query runs inside the loop, so it also meets lines copied a
            // moment ago in this call.
            if (!getSqlValue(QStringLiteral("select id from %1 where gl_djh=? and id3=? and g_sn=?").arg(t.lineTable),
                             {e.djh(), r.value(QStringLiteral("id2")), r.text(QStringLiteral("g_sn"))})
                     .isEmpty()) {
                refused << what + QStringLiteral("（已在") + l.targetWord + QStringLiteral("中）");
                continue;
            }
            if (!party.isEmpty() && r.text(QStringLiteral("party")) != party) {
                // The caption loses its last two characters to leave the bare word for the party:
                // a caption 供应商名称 would give 供应商.
                refused << what + QStringLiteral("（其他") + l.partyCaption.chopped(2) + QStringLiteral("的订单）");
                continue;
            }
            const int rowsIn = copyLines(l, e, QStringLiteral("id=?"), id, original);
            // Nothing was copied, for example because the line has been taken in full and the open
            // quantity is wanted. Such a line is not reported, and it must not set the party for
            // those after it.
            if (rowsIn == 0)
                continue;
            n += rowsIn;
            if (party.isEmpty())
                party = r.text(QStringLiteral("party"));
            if (!firstTaken) {
                firstTaken = id;
                firstCk = r.text(QStringLiteral("ck_sn"));
            }
        }
        // Runs once and before the commit, so what it writes to the database belongs to the same
        // transaction. It gets the warehouse of the first line taken, even when later ones come
        // from other orders.
        if (firstTaken && l.afterImport)
            l.afterImport(e, firstCk);
        tx.commit();
        // A document that began empty takes its head from the order of the first line taken; one
        // that had lines keeps its own.
        if (firstTaken && !hadLines) {
            const DataSet o = orderHead(
                l, QStringLiteral("a.gl_djh in (select gl_djh from %1 where id=?)").arg(k.lineTable), {firstTaken});
            if (!o.isEmpty())
                fillHead(l, e, o, false);
        }
    }
    e.openGridViewData();
    e.updateBottomJe();
    // Shown after the transaction has ended, so an unanswered message does not keep it open.
    if (!refused.isEmpty())
        prompt().information(kCaptionSystem, QStringLiteral("以下订单商品没有导入：\r\n\r\n") + refused.join(QStringLiteral("\r\n")));
    return n;
}

// ---- OrderImportDialog -----------------------------------------------------------

namespace {

// Shows just `fields` and puts them in that order. It makes every listed column visible, so any
// hiding by right or setting has to come after it. Moving from the left leaves the columns already
// placed where they are.
void showOnly(Grid* g, const QStringList& fields)
{
    for (const QString& f : g->fields())
        g->setColumnVisible(f, fields.contains(f, Qt::CaseInsensitive));
    for (int i = 0; i < fields.size(); ++i)
        g->moveColumn(fields[i], i);
}

// Kinds with the price right "xs" follow gCanSeeSj, the others gCanSeeCbj.
bool seesOrderPrices(const DocKind& k) { return k.priceRight == QLatin1String("xs") ? gCanSeeSj : gCanSeeCbj; }

} // namespace

// Formats either grid of order lines and hides what the operator may not see. Price and total
// depend on the price right, the discount on that right and a setting, the colour on a setting
// alone. Call it after showOnly, which would bring the hidden columns back.
void OrderImportDialog::formatLines(Grid* g)
{
    const DocKind& k = m_link.order();
    for (const QString& f : {k.col("dj"), k.col("zje")})
        setJeColumn(g, f);
    for (const QString& f : {k.col("sl"), k.receivedCol(), QStringLiteral("dsl")}) {
        setSlColumn(g, f);
        setSlFooter(g, f);
    }
    setJeFooter(g, k.col("zje"));
    const bool prices = seesOrderPrices(k);
    g->setColumnVisible(k.col("dj"), prices);
    g->setColumnVisible(k.col("zje"), prices);
    g->setColumnVisible(k.col("dzl"), isParaOn(gCsJhzk) && prices);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

// Builds both views, of which only one is visible at a time: orders with the lines of the current
// one below, and single lines with multiple selection. No data is read here; the first search
// comes when the dialog is shown.
OrderImportDialog::OrderImportDialog(const OrderLink& link, QWidget* parent)
    : QDialog(parent), m_link(link), m_host(hostOf<DocHost>(this))
{
    const DocKind& k = m_link.order();
    setWindowTitle(m_link.dialogCaption);
    setFormFont(this);
    resize(1100, 600);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnOK3 = button(this, "btnOK3", QStringLiteral("确定"));
    btnExport3 = button(this, "btnExport3", QStringLiteral("导出"));
    btnExit3 = button(this, "btnExit3", QStringLiteral("退出"));
    top->addWidget(btnOK3);
    top->addWidget(btnExport3);
    top->addWidget(btnExit3);
    auto* hints = new QVBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("明细表可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选，"), this));
    hints->addWidget(new QLabel(QStringLiteral("点击【确定】按钮或者右键添加     明细表可以查询商品信息"), this));
    top->addLayout(hints);
    top->addStretch();
    chkYs = new QCheckBox(QStringLiteral("导入单据的原始数量"), this);
    chkYs->setObjectName(QStringLiteral("chkYs"));
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    top->addWidget(chkYs);
    top->addWidget(rDjb);
    top->addWidget(rMxb);
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    // The query tabs' period row, with their presets (所有时间 among them).
    const DateRangeBar period = addDateRange(bar, this, [this] { guarded([this] { btnSearch3Click(); }); });
    tdate31 = period.from;
    tdate32 = period.to;
    tdate31->setObjectName(QStringLiteral("tdate31"));
    tdate32->setObjectName(QStringLiteral("tdate32"));
    auto* ckLabel = new QLabel(QStringLiteral("收货仓库："), this);
    bar->addWidget(ckLabel);
    comCk3 = new QComboBox(this);
    comCk3->setObjectName(QStringLiteral("comCk3"));
    comCk3->setMinimumWidth(140);
    bar->addWidget(comCk3);
    ckLabel->setVisible(m_link.warehouseFilter);
    comCk3->setVisible(m_link.warehouseFilter);
    bar->addWidget(new QLabel(m_link.keyLabel, this));
    tKey3 = new QLineEdit(this);
    tKey3->setObjectName(QStringLiteral("tKey3"));
    bar->addWidget(tKey3, 1);
    btnSearch3 = button(this, "btnSearch3", QStringLiteral("查询(F2)"));
    bar->addWidget(btnSearch3);
    chkDr = new QCheckBox(QStringLiteral("显示已完成单据"), this);
    chkDr->setObjectName(QStringLiteral("chkDr"));
    bar->addWidget(chkDr);
    v->addLayout(bar);

    panelDjb = new QWidget(this);
    auto* dv = new QVBoxLayout(panelDjb);
    dv->setContentsMargins(0, 0, 0, 0);
    cxGrid1View = new Grid(panelDjb);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    m_ordersModel = new DataSetModel(m_orders, this);
    // Captions are keyed by the column names of the order's kind, so they must use the same
    // accessors as the queries and the showOnly lists.
    m_ordersModel->setCaptions({{k.partyNameCol, m_link.partyCaption},
                                {QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                                {k.hDate, QStringLiteral("开单日期")},
                                {QStringLiteral("ck_name"), m_link.warehouseCaption},
                                {k.hDue, m_link.amountCaption},
                                {k.hVoid, QStringLiteral("已导入")},
                                {k.hChecker, QStringLiteral("审核人")},
                                {k.hChkrq, QStringLiteral("审核时间")},
                                {QStringLiteral("u_name"), QStringLiteral("经办人")},
                                {QStringLiteral("a_name"), QStringLiteral("操作员")},
                                {k.hNote, QStringLiteral("备注")},
                                {QStringLiteral("gl_djh2"), QStringLiteral("原始单号")}});
    cxGrid1View->setModel(m_ordersModel);
    dv->addWidget(cxGrid1View, 1);
    auto* detail = new QHBoxLayout;
    detail->addWidget(new QLabel(QStringLiteral("单据的详细信息："), panelDjb));
    lblOrder = new QLabel(panelDjb);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    detail->addWidget(lblOrder);
    detail->addStretch();
    dv->addLayout(detail);
    cxGrid2View = new Grid(panelDjb);
    cxGrid2View->setObjectName(QStringLiteral("cxGrid2View"));
    m_orderLinesModel = new DataSetModel(m_orderLines, this);
    m_orderLinesModel->setCaptions({{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                                    {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                                    {QStringLiteral("dw_name"), QStringLiteral("单位")},
                                    {QStringLiteral("gg_name"), QStringLiteral("产品规格")},
                                    {QStringLiteral("color_name"), QStringLiteral("颜色")},
                                    {k.col("dj"), QStringLiteral("单价")},
                                    {k.col("dzl"), QStringLiteral("折扣")},
                                    {k.receivedCol(), k.receivedCaption},
                                    {k.col("sl"), QStringLiteral("订单数量")},
                                    {QStringLiteral("dsl"), QStringLiteral("剩余数量")},
                                    {k.col("zje"), QStringLiteral("总金额")}});
    cxGrid2View->setModel(m_orderLinesModel);
    dv->addWidget(cxGrid2View, 1);
    v->addWidget(panelDjb, 1);

    panelMxb = new QWidget(this);
    auto* mv = new QVBoxLayout(panelMxb);
    mv->setContentsMargins(0, 0, 0, 0);
    cxGrid21View = new Grid(panelMxb);
    cxGrid21View->setObjectName(QStringLiteral("cxGrid21View"));
    cxGrid21View->setMultiSelect(true);
    m_linesModel = new DataSetModel(m_lines, this);
    m_linesModel->setCaptions({{QStringLiteral("gl_djh"), QStringLiteral("单据号")},
                               {k.hDate, QStringLiteral("日期")},
                               {QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                               {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                               {QStringLiteral("dw_name"), QStringLiteral("单位")},
                               {QStringLiteral("gg_name"), QStringLiteral("产品规格")},
                               {QStringLiteral("color_name"), QStringLiteral("颜色")},
                               {k.receivedCol(), k.receivedCaption},
                               {k.col("sl"), QStringLiteral("订单数量")},
                               {QStringLiteral("dsl"), QStringLiteral("剩余数量")},
                               {k.col("dj"), QStringLiteral("单价")},
                               {k.col("dzl"), QStringLiteral("折扣")},
                               {k.col("zje"), QStringLiteral("总金额")},
                               {k.partyNameCol, m_link.partyCaption.chopped(2)},
                               {QStringLiteral("ck_name"), QStringLiteral("仓库")}});
    cxGrid21View->setModel(m_linesModel);
    mv->addWidget(cxGrid21View, 1);
    auto* add = button(panelMxb, "btnRAdd", QStringLiteral("添加选中商品(&Z)"));
    auto* ah = new QHBoxLayout;
    ah->addStretch();
    ah->addWidget(add);
    mv->addLayout(ah);
    panelMxb->hide();
    v->addWidget(panelMxb, 1);

    // The handler is copied into the returned lambda, because the argument `f` is gone by the time
    // a click arrives.
    auto slot = [this](auto f) { return [this, f] { guarded([&] { f(); }); }; };
    connect(btnSearch3, &QPushButton::clicked, this, slot([this] { btnSearch3Click(); }));
    connect(btnOK3, &QPushButton::clicked, this, slot([this] { btn_OK3Click(); }));
    connect(add, &QPushButton::clicked, this, slot([this] { btnRAddClick(); }));
    connect(btnExit3, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExport3, &QPushButton::clicked, this, slot([this] {
                if (!m_orders.isEmpty())
                    cxGrid1View->exportToExcel(m_link.order().typeName);
            }));
    // The two radio buttons share a parent and exclude each other, so rDjb toggles on every switch
    // in either direction and one connection is enough. The search is run anew because each view
    // has its own data set.
    connect(rDjb, &QRadioButton::toggled, this, slot([this] {
                panelDjb->setVisible(rDjb->isChecked());
                panelMxb->setVisible(!rDjb->isChecked());
                btnSearch3Click();
            }));
    connect(cxGrid1View, &Grid::currentRowChanged, this, slot([this] { setCgsp(); }));
}

void OrderImportDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as after minimising; they must not
    // reset the filters the operator has set.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Puts the dialog in its starting state and searches: current month up to today, no key, order
// view. With gCsCgyh at "1", operators of roles other than "100001" get only the warehouses of
// operatorCkWhere; the others also get the entry 所有仓库.
void OrderImportDialog::FormActivate()
{
    if (gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"))
        fillComCodeWhere(comCk3, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                         QStringLiteral("id"), operatorCkWhere());
    else
        fillComCode(comCk3, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"), QStringLiteral("所有仓库"));
    comCk3->setCurrentIndex(comCk3->count() > 0 ? 0 : -1);
    const QDate t = today();
    tdate31->setDate(QDate(t.year(), t.month(), 1));
    tdate32->setDate(t);
    tKey3->clear();
    chkYs->setChecked(false);
    chkDr->setChecked(false);
    // Signals are held back because the toggled handler would run a search of its own besides the
    // one below. That is also why the panels are switched by hand here.
    rDjb->blockSignals(true);
    rDjb->setChecked(true);
    rDjb->blockSignals(false);
    panelDjb->show();
    panelMxb->hide();
    btnSearch3Click();
}

// Gathers the filter from the widgets and fills the grid of the visible view only. A key of
// nothing but spaces is trimmed to empty and adds no condition.
void OrderImportDialog::btnSearch3Click()
{
    const DocKind& k = m_link.order();
    OrderImportFilter f;
    f.from = tdate31->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.to = tdate32->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.ckSn = m_link.warehouseFilter && comCk3->currentIndex() >= 0 ? getComCode(comCk3) : QStringLiteral("-1");
    f.key = getSafeStr(tKey3->text().trimmed());
    f.showDone = chkDr->isChecked();
    QString sql;
    SqlParams p;
    if (rDjb->isChecked()) {
        orderListSql(m_link, f, sql, p);
        m_orders.open(sql, p);
        showOnly(cxGrid1View, {k.partyNameCol, QStringLiteral("gl_djh"), k.hDate, QStringLiteral("ck_name"), k.hDue,
                               k.hVoid, k.hChecker, k.hChkrq, QStringLiteral("u_name"), QStringLiteral("a_name"),
                               k.hNote, QStringLiteral("gl_djh2")});
        // After showOnly on purpose: it has just made the amount and original number columns
        // visible, and right and setting may take them away again.
        cxGrid1View->setColumnVisible(k.hDue, seesOrderPrices(k));
        cxGrid1View->setColumnVisible(QStringLiteral("gl_djh2"), isParaOn(gCsYsdh));
        setJeColumn(cxGrid1View, k.hDue);
        setJeFooter(cxGrid1View, k.hDue);
        cxGrid1View->setFooterCount(k.partyNameCol, QStringLiteral("记录数："));
        if (!m_orders.isEmpty())
            cxGrid1View->setCurrentRow(0);
        // Called directly because setting row 0 need not signal a change when row 0 is current
        // already, and an empty list has to clear the lines of the order shown before.
        setCgsp();
    } else {
        orderLineListSql(m_link, f, sql, p);
        m_lines.open(sql, p);
        showOnly(cxGrid21View, {QStringLiteral("gl_djh"), k.hDate, QStringLiteral("g_sn"), QStringLiteral("g_name"),
                                QStringLiteral("dw_name"), QStringLiteral("gg_name"), QStringLiteral("color_name"),
                                k.receivedCol(), k.col("sl"), QStringLiteral("dsl"), k.col("dj"), k.col("dzl"),
                                k.col("zje"), k.partyNameCol, QStringLiteral("ck_name")});
        formatLines(cxGrid21View);
        cxGrid21View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    }
}

// Shows the lines of the current order below the list. With no order or no current row the label
// and the lines are emptied, so nothing of an earlier order stays visible. The grid's row number
// is used as the row of m_orders.
void OrderImportDialog::setCgsp()
{
    const DocKind& k = m_link.order();
    lblOrder->clear();
    const int r = cxGrid1View->currentRow();
    if (m_orders.isEmpty() || r < 0) {
        m_orderLines.close();
        return;
    }
    m_orders.moveTo(r);
    lblOrder->setText(m_orders.text(QStringLiteral("gl_djh")) + QLatin1Char(' ') + m_orders.text(k.partyNameCol));
    m_orderLines.open(QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,a.%1-a.%2 as dsl from %3 a,"
                                     "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id")
                          .arg(k.col("sl"), k.receivedCol(), k.lineTable),
                      {m_orders.text(QStringLiteral("gl_djh"))});
    showOnly(cxGrid2View, {QStringLiteral("g_sn"), QStringLiteral("g_name"), QStringLiteral("dw_name"),
                           QStringLiteral("gg_name"), QStringLiteral("color_name"), k.col("dj"), k.col("dzl"),
                           k.receivedCol(), k.col("sl"), QStringLiteral("dsl"), k.col("zje")});
    formatLines(cxGrid2View);
    cxGrid2View->setFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
}

// In the line view this adds the selected lines and closes; without a selection it stays open if
// the link demands one and otherwise just closes. In the order view the dialog closes only after a
// successful import, so a refused order leaves the list there for another choice.
void OrderImportDialog::btn_OK3Click()
{
    if (!rDjb->isChecked()) {
        if (cxGrid21View->selectedRows().isEmpty() && m_link.okNeedsSelection)
            return;
        btnRAddClick();
        accept();
        return;
    }
    const int r = cxGrid1View->currentRow();
    if (m_orders.isEmpty() || r < 0)
        return;
    DocHost* w = target();
    if (!w)
        return;
    // The header is read first because the import takes the number for header.date and may compare
    // header.partySn.
    w->readHeader();
    if (importOrder(m_link, w->servedEntry(), m_orders.textAt(r, QStringLiteral("gl_djh")), chkYs->isChecked())) {
        refreshTarget();
        accept();
    }
}

// Collects the ids of the selected rows and imports them together, so that one transaction and one
// message cover them all. The dialog closes whatever the count, as importOrderLines has already
// named the refused lines.
void OrderImportDialog::btnRAddClick()
{
    if (m_lines.isEmpty())
        return;
    QList<qint64> ids;
    for (int r : cxGrid21View->selectedRows())
        if (r >= 0 && r < m_lines.rowCount())
            ids << m_lines.valueAt(r, m_lines.fieldIndex(QStringLiteral("id"))).toLongLong();
    if (ids.isEmpty())
        return;
    DocHost* w = target();
    if (!w)
        return;
    w->readHeader();
    importOrderLines(m_link, w->servedEntry(), ids, chkYs->isChecked());
    // Done even when no line was copied, since the import may still have changed the document's
    // number.
    refreshTarget();
    accept();
}

void OrderImportDialog::refreshTarget()
{
    if (DocHost* w = target())
        w->orderTaken();
}

// With null the import handlers return without touching anything, and refreshTarget does nothing.
DocHost* OrderImportDialog::target() const
{
    // The window that opened the dialog, when it enters the kind the orders go to.
    return m_host && m_host->kind().tag == m_link.target().tag ? m_host : nullptr;
}

void OrderImportDialog::keyPressEvent(QKeyEvent* e)
{
    // F2 searches in whichever view is shown. Both keys handled here return before QDialog gets
    // the event.
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_F2: btnSearch3Click(); return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

} // namespace velko::doc
