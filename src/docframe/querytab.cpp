/*
 * Searches the approved documents of one DocKind and shows them in four views: documents with
 * their lines, a goods summary with its ledger rows, line detail, and totals per party. The views
 * share one set of controls, which search() gathers; btnSearch3Click() then queries for the
 * current view, lays out its columns, applies the price rules and refreshes the lower grid where
 * there is one. A row change in an upper grid reloads the lower one. activate() has to run when
 * the tab comes up, because it sets the rights on the buttons and starts the first search.
 */
#include "docframe/querytab.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/docgrids.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/docentry.h"
#include "docframe/dochost.h"
#include "docframe/partypane.h"
#include "docframe/pricerules.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

using Captions = QList<QPair<QString, QString>>;

// The ledger columns of the approved tab's detail grids.
Captions ledgerCaptions(const QStringList& fields)
{
    // Built once, on the first call, and shared by the later ones. A field missing from this table
    // gets its own name as caption, so a new ledger column shows up under its raw field name until
    // it is added here.
    static const QHash<QString, QString> names = {
        {"ghs_name", "供货商名称"}, {"gl_kdrq", "开单日期"},   {"gl_djh", "单据号"},     {"g_sn", "商品编号"},
        {"g_name", "商品名称"},     {"gl_dj", "单价"},         {"gl_dzl", "打折率"},     {"gl_sl", "数量"},
        {"gl_je", "金额"},          {"gl_tax", "税率"},        {"gl_taxdj", "含税单价"}, {"gl_taxje", "税额"},
        {"gl_zje", "总金额"},       {"dw_name", "单位"},       {"gg_name", "规格型号"},  {"color_name", "颜色"},
        {"gc_name", "商品类别"},    {"ck_name", "仓库名称"},   {"gl_djh2", "订单编号"},  {"gl_checker", "审核人"},
        {"gl_chkrq", "审核日期"},   {"u_name", "经办人"},      {"a_name", "操作员"},     {"gl_bz", "备注"},
        {"gl_note", "单据备注"},    {"gl_cbj", "成本价"},      {"gl_lsj", "零售价"},     {"gl_zcb", "总成本"},
        {"lr", "毛利"},             {"lrl", "毛利率"}};
    // The result keeps the order of the fields passed in, not that of the hash, so callers choose
    // the column order by the order of their list.
    Captions c;
    for (const QString& f : fields)
        c << qMakePair(f, names.value(f, f));
    return c;
}

// Used for the three grids that show ledger rows. The cost and margin columns exist only in some
// layouts, so each is looked up with sourceColumn() before it is formatted. countField should be a
// column of the current layout, since it carries the record count.
void ledgerFooters(Grid* g, const QString& countField)
{
    g->setFooterCount(countField, QStringLiteral("记录数："));
    slColumn(g, QStringLiteral("gl_sl"));
    // Cost and margin columns, where the view shows them.
    for (const char* f : {"gl_cbj", "gl_lsj", "gl_zcb", "lr", "lrl"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            setJeColumn(g, QLatin1String(f));
    // Of the five cost and margin fields, just the total cost and the profit get a footer: adding
    // up unit costs, retail prices or margin rates would give a figure without meaning.
    for (const char* f : {"gl_zcb", "lr"})
        if (g->sourceColumn(QLatin1String(f)) >= 0)
            setJeFooter(g, QLatin1String(f));
    jeColumns(g, {QStringLiteral("gl_dj"), QStringLiteral("gl_taxdj")},
              {QStringLiteral("gl_zje"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje")});
    jeColumns(g, {QStringLiteral("gl_zje"), QStringLiteral("gl_je"), QStringLiteral("gl_taxje")}, {});
}

// Lines of kinds without ledger rows: ordered, received and open quantities.
void orderLineFooters(Grid* g, const DocKind& k)
{
    // Shared by the line table and by the lower grid of the document table, for kinds with an
    // empty ledgerFlag. The received quantity has a column name that depends on the kind, hence
    // receivedCol().
    for (const QString& f : {k.col("sl"), k.receivedCol(), QStringLiteral("dsl")})
        slColumn(g, f);
    // The plain dj is the price after discount. It is listed in the document's lines but not in
    // the line table, though both pass through here.
    jeColumns(g, {k.col("dj"), QStringLiteral("dj"), k.col("taxdj"), k.col("je"), k.col("taxje"), k.col("zje")},
              {k.col("je"), k.col("taxje"), k.col("zje")});
}

// A flag column as a database gives it back: 1, or true on some engines.
bool isTrue(const QString& v) { return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0; }

} // namespace

// ---- QueryTab --------------------------------------------------------------------------

QueryTab::QueryTab(DocHost& window, QWidget* parent)
    : QWidget(parent), m_host(window), m_w(*window.hostWindow()), m_kind(window.kind())
{
    // The constructor builds from top to bottom: the two search rows, the party pane, the stacked
    // views and the command buttons. The signals are connected after that, when the widgets they
    // use exist, and the dates are set last.
    auto* v = new QVBoxLayout(this);
    auto* r1 = new QHBoxLayout;
    r1->addWidget(label(this, QStringLiteral("查询时间：")));
    {
        // The visibility check keeps a date change from starting a query while the tab is hidden.
        // activate() searches anyway once the tab is shown.
        const DateRangeBar bar = addDateRange(r1, this, [this] {
            if (isVisible())
                btnSearch3Click();
        });
        tdate1 = bar.from;
        tdate2 = bar.to;
        btnMenu = bar.button;
        PopupMenu_Date = bar.menu;
    }
    r1->addSpacing(12);
    r1->addWidget(label(this, partyNoun(m_kind) + QStringLiteral("名称：")));
    tGhsname3 = new QLineEdit(this);
    tGhsname3->setObjectName(QStringLiteral("tGhsname3"));
    tGhsname3->setMinimumWidth(160);
    installKeyFilter(tGhsname3);
    r1->addWidget(tGhsname3);
    btnGhsSele = docButton(this, "btnGhsSele", QStringLiteral("…"));
    btnGhsSele->setFixedWidth(32);
    r1->addWidget(btnGhsSele);
    btnSearch3 = docButton(this, "btnSearch3", QStringLiteral("查询(F2)"));
    r1->addWidget(btnSearch3);
    r1->addStretch();
    v->addLayout(r1);

    auto* r2 = new QHBoxLayout;
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rHzb->setObjectName(QStringLiteral("rHzb"));
    rMxb->setObjectName(QStringLiteral("rMxb"));
    // This button is created even for a kind without a party table and is merely hidden, so
    // setView() can use the four radio buttons without testing for null.
    rBmb = new QRadioButton(m_kind.partyTableCaption, this);
    rBmb->setObjectName(QStringLiteral("rBmb"));
    rBmb->setVisible(!m_kind.partyTableCaption.isEmpty());
    rDjb->setChecked(true);
    for (QRadioButton* b : {rDjb, rHzb, rMxb, rBmb})
        r2->addWidget(b);
    r2->addSpacing(16);
    // The warehouse box exists only for kinds that name a caption for it. For the others comCk3
    // keeps its null value, which search() checks.
    const QString ckCaption = m_kind.text("queryWarehouse", QString());
    if (!ckCaption.isEmpty()) {
        r2->addWidget(label(this, ckCaption));
        comCk3 = new QComboBox(this);
        comCk3->setObjectName(QStringLiteral("comCk3"));
        fillOperatorCk(comCk3, QStringLiteral("所有仓库"));
        // findText() returns -1 when the entry is missing; qMax turns that into 0, so the first
        // entry is chosen instead of none.
        comCk3->setCurrentIndex(qMax(0, comCk3->findText(QStringLiteral("所有仓库"))));
        r2->addWidget(comCk3);
        r2->addSpacing(16);
    }
    lKey3 = label(this, QStringLiteral("单据编号或备注："));
    lKey3->setObjectName(QStringLiteral("lKey3"));
    // setView() swaps this label between a document and a goods caption. Reserving the width of
    // the default goods caption, plus 8 pixels, keeps the search edit from shifting when the view
    // changes.
    lKey3->setMinimumWidth(lKey3->fontMetrics().horizontalAdvance(QStringLiteral("商品名称或编码：")) + 8);
    r2->addWidget(lKey3);
    tKey3 = new QLineEdit(this);
    tKey3->setObjectName(QStringLiteral("tKey3"));
    installKeyFilter(tKey3);
    r2->addWidget(tKey3, 1);
    r2->addStretch();
    v->addLayout(r2);
    RzPanel_Ghs2 = new PartyPane(m_kind, this);
    v->addWidget(RzPanel_Ghs2);

    // Wraps a dataset in a model owned by the tab. The model works on the dataset member itself,
    // so opening a new query on the member is what changes the grid's rows.
    auto model = [this](DataSet& ds) {
        auto* m = new DataSetModel(ds, this);
        m_models << m;
        return m;
    };
    // The pages must be added in the order of the View values, because setView() passes int(v) as
    // the page index. Here that is documents, goods summary, line detail, party totals.
    panels = new QStackedWidget(this);
    // Document table with the ledger rows of the selected document.
    auto* djb = new QSplitter(Qt::Vertical);
    djb->setObjectName(QStringLiteral("RzPanel_Djb"));
    auto* djbTop = new QWidget(djb);
    auto* dt = new QVBoxLayout(djbTop);
    dt->setContentsMargins(0, 0, 0, 0);
    // This legend belongs to the cell styler set further down, which depends on the same hReturned
    // field. The last two characters of the kind's caption go into the text: a caption "商品销售"
    // would give "销售单".
    if (!m_kind.hReturned.isEmpty())
        dt->addWidget(label(djbTop, QStringLiteral("已做过“整单退货”的") + m_kind.caption.right(2) +
                                          QStringLiteral("单，“类型”字段显示为红色文字。")));
    cxGrid1View = makeGrid(djbTop, "cxGrid1View", model(m_djb));
    dt->addWidget(cxGrid1View, 1);
    auto* djbBottom = new QWidget(djb);
    auto* db = new QVBoxLayout(djbBottom);
    db->setContentsMargins(0, 0, 0, 0);
    auto* dh = new QHBoxLayout;
    dh->addWidget(label(djbBottom, QStringLiteral("单据详细信息：")));
    ldjmsg = new QLabel(djbBottom);
    ldjmsg->setObjectName(QStringLiteral("ldjmsg"));
    dh->addWidget(ldjmsg, 1);
    db->addLayout(dh);
    cxGrid11View = makeGrid(djbBottom, "cxGrid11View", model(m_djbLines));
    db->addWidget(cxGrid11View, 1);
    panels->addWidget(djb);
    // Goods summary with the ledger rows of the selected goods.
    auto* hzb = new QSplitter(Qt::Vertical);
    hzb->setObjectName(QStringLiteral("RzPanel_Hzb"));
    cxGrid21View = makeGrid(hzb, "cxGrid21View", model(m_hzb));
    auto* hzbBottom = new QWidget(hzb);
    auto* hb = new QVBoxLayout(hzbBottom);
    hb->setContentsMargins(0, 0, 0, 0);
    auto* hh = new QHBoxLayout;
    hh->addWidget(label(hzbBottom, QStringLiteral("单据详细信息：")));
    gname = new QLabel(hzbBottom);
    gname->setObjectName(QStringLiteral("gname"));
    hh->addWidget(gname, 1);
    hb->addLayout(hh);
    cxGrid22View = makeGrid(hzbBottom, "cxGrid22View", model(m_hzbLines));
    hb->addWidget(cxGrid22View, 1);
    panels->addWidget(hzb);
    // Line detail.
    cxGrid35View = makeGrid(nullptr, "cxGrid35View", model(m_mxb));
    // The grid was made without a parent; the stacked widget becomes its parent here. The same
    // holds for the party totals grid below.
    panels->addWidget(cxGrid35View);
    // Totals per party.
    cxGrid36View = makeGrid(nullptr, "cxGrid36View", model(m_bmb));
    panels->addWidget(cxGrid36View);
    v->addWidget(panels, 1);

    auto* bottom = new QHBoxLayout;
    btn_Chakan3 = docButton(this, "btn_Chakan3", QStringLiteral("查看单据"));
    btn_Prin3 = docButton(this, "btn_Prin3", QStringLiteral("打印"));
    btn_Export3 = docButton(this, "btn_Export3", QStringLiteral("导出"));
    btn_UnChk = docButton(this, "btn_UnChk", QStringLiteral("取消审核"));
    btn_UnChkAll = docButton(this, "btn_UnChkAll", QStringLiteral("全部取消"));
    btn_Lxdy3 = docButton(this, "btn_Lxdy3", QStringLiteral("连续打印"));
    for (QPushButton* b : {btn_Chakan3, btn_Prin3, btn_Lxdy3, btn_Export3, btn_UnChk, btn_UnChkAll})
        bottom->addWidget(b);
    // btn_Prin3Click() builds its template names from listTemplates, so a kind without that prefix
    // has no list to print and the button is hidden.
    btn_Prin3->setVisible(!m_kind.listTemplates.isEmpty());
    // Kinds whose query tab prints every listed document name it so.
    btn_Lxdy3->setVisible(m_kind.texts.contains(QStringLiteral("queryLxdy")));
    connect(btn_Lxdy3, &QPushButton::clicked, this, guardedSlot([this] { btn_Lxdy3Click(); }));
    // The void checkbox is created only for kinds with a void field. Elsewhere chkZf is null and
    // search() reports showVoid as false.
    if (!m_kind.hVoid.isEmpty()) {
        chkZf = new QCheckBox(QStringLiteral("显示作废单据"), this);
        chkZf->setObjectName(QStringLiteral("chkZf"));
        bottom->addWidget(chkZf);
    }
    // Without ledger rows there is nothing to sum per goods.
    rHzb->setVisible(!m_kind.ledgerFlag.isEmpty());
    // The buttons are appended in the order of m_kind.handOffs, and activate() relies on equal
    // indexes to find the rights for each one. The lambda refers to the list element itself, not
    // to a copy, so the kind's list must stay unchanged while the tab exists.
    for (const HandOff& h : m_kind.handOffs) {
        QPushButton* b = docButton(this, h.name.toLatin1().constData(), h.caption);
        handOffButtons << b;
        bottom->addWidget(b);
        connect(b, &QPushButton::clicked, this, guardedSlot([this, &h] { handOff(h); }));
    }
    bottom->addStretch();
    btn_Exit3 = docButton(this, "btn_Exit3", QStringLiteral("退出"));
    bottom->addWidget(btn_Exit3);
    v->addLayout(bottom);

    // The button and Enter in either edit run the same search. Going through guardedSlot keeps the
    // error handling in one place for these commands.
    connect(btnSearch3, &QPushButton::clicked, this, guardedSlot([this] { btnSearch3Click(); }));
    connect(tGhsname3, &QLineEdit::returnPressed, this, guardedSlot([this] { btnSearch3Click(); }));
    connect(tKey3, &QLineEdit::returnPressed, this, guardedSlot([this] { btnSearch3Click(); }));
    connect(btnGhsSele, &QPushButton::clicked, this, guardedSlot([this] { RzPanel_Ghs2->open(); }));
    // Picking a party first writes its name into the search edit and then searches, because
    // search() reads the party from that edit and not from the pane.
    connect(RzPanel_Ghs2, &PartyPane::picked, this, guardedSlot([this](const QString& n) {
                tGhsname3->setText(n);
                btnSearch3Click();
            }));
    // "查询全部…" on this tab empties its own party key.
    connect(RzPanel_Ghs2, &PartyPane::allChosen, this, guardedSlot([this] {
                tGhsname3->clear();
                btnSearch3Click();
            }));
    // The radio buttons are connected by clicked, not toggled: setView() calls setChecked()
    // itself, and a programmatic change does not emit clicked, so setView() is not entered a
    // second time.
    connect(rDjb, &QRadioButton::clicked, this, guardedSlot([this] { setView(View::Djb); }));
    connect(rHzb, &QRadioButton::clicked, this, guardedSlot([this] { setView(View::Hzb); }));
    connect(rMxb, &QRadioButton::clicked, this, guardedSlot([this] { setView(View::Mxb); }));
    connect(rBmb, &QRadioButton::clicked, this, guardedSlot([this] { setView(View::Bmb); }));
    // Moving through an upper grid reloads the rows below it. Both slots read the grid's current
    // row themselves, so the row number sent with the signal is not needed.
    connect(cxGrid1View, &Grid::currentRowChanged, this, guardedSlot([this] { setDjDetailList(); }));
    connect(cxGrid21View, &Grid::currentRowChanged, this, guardedSlot([this] { setGoodsList(); }));
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btn_Chakan3Click(); }));
    connect(cxGrid35View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btn_Chakan3Click(); }));
    // The menu is built anew on each request, so its entries follow the kind's commands, the state
    // of the button and the void flag of the current row.
    connect(cxGrid1View->view(), &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        if (m_djb.isEmpty())
            return;
        QMenu m;
        QAction* view = m.addAction(QStringLiteral("查看单据(&Y)"));
        QAction* un = nullptr;
        if (m_kind.unCheck) {
            un = m.addAction(QStringLiteral("取消审核(&Z)"));
            un->setEnabled(btn_UnChk->isEnabled());
        }
        // The caption states what the command will do: a row already marked void offers to lift
        // the mark, another row offers to set it. Without a valid row the entry is left out, as
        // there is no flag to read.
        QAction* zf = nullptr;
        const int r = cxGrid1View->currentRow();
        if (m_kind.voidDoc && r >= 0 && r < m_djb.rowCount())
            zf = m.addAction(isTrue(m_djb.textAt(r, m_kind.hVoid)) ? QStringLiteral("取消作废(&X)")
                                                                   : QStringLiteral("单据作废(&X)"));
        QAction* a = m.exec(cxGrid1View->view()->viewport()->mapToGlobal(p));
        // exec() returns null when the menu is dismissed, and un and zf are null when the kind
        // lacks the command. The test of a before those two comparisons keeps a dismissed menu
        // from matching a missing entry and running its command.
        guarded([&] {
            if (a == view)
                btn_Chakan3Click();
            else if (a && a == un)
                btn_UnChkClick();
            else if (a && a == zf)
                voidCurrentDoc();
        });
    });
    connect(btn_Chakan3, &QPushButton::clicked, this, guardedSlot([this] { btn_Chakan3Click(); }));
    connect(btn_Prin3, &QPushButton::clicked, this, guardedSlot([this] { btn_Prin3Click(); }));
    connect(btn_Export3, &QPushButton::clicked, this, guardedSlot([this] { btn_Export3Click(); }));
    connect(btn_UnChk, &QPushButton::clicked, this, guardedSlot([this] { btn_UnChkClick(); }));
    connect(btn_UnChkAll, &QPushButton::clicked, this, guardedSlot([this] { btn_UnChkAllClick(); }));
    connect(btn_Exit3, &QPushButton::clicked, &m_w, &QWidget::close);
    // Paints the type cell red for a document whose hReturned field is set. An invalid QVariant
    // leaves the grid's normal colour. The row is checked against m_djb because the text is read
    // from the dataset and not from the grid.
    cxGrid1View->setCellStyler([this](int row, const QString& field, int role) -> QVariant {
        if (role != Qt::ForegroundRole || field.compare(QLatin1String("gtype"), Qt::CaseInsensitive) != 0 ||
            m_kind.hReturned.isEmpty() || row < 0 || row >= m_djb.rowCount())
            return {};
        const QString th = m_djb.textAt(row, m_kind.hReturned);
        return th == QLatin1String("1") || th == QLatin1String("True") ? QVariant(QColor(Qt::red)) : QVariant();
    });
    // The tab is not visible yet, so this sets the two dates to the current month without running
    // a query.
    applyPreset(DatePreset::ThisMonth);
}

// The grids show models over datasets that are members of this class. Members are destroyed before
// QWidget deletes its children, so without this loop the grids would still exist after the data
// they show. Deleting a child also takes it out of its parent, so it is not deleted twice.
QueryTab::~QueryTab()
{
    for (Grid* g : {cxGrid1View, cxGrid11View, cxGrid21View, cxGrid22View, cxGrid35View, cxGrid36View})
        delete g;
    cxGrid1View = cxGrid11View = cxGrid21View = cxGrid22View = cxGrid35View = cxGrid36View = nullptr;
}

// Prepares the tab each time it is shown: the party key is emptied, while the dates, the warehouse
// and the other key stay as they were. Rights are asked again here, so a change takes effect on
// the next activation. The closing setView() returns to the document table and runs the search.
void QueryTab::activate()
{
    RzPanel_Ghs2->hide();
    tGhsname3->clear();
    // The kind must supply the command and the operator must hold the right. Without the command
    // the buttons are hidden; without the right they are shown but disabled.
    const bool un = m_kind.unCheck && checkRight(m_kind.rightGroup, m_kind.rightUncheck);
    btn_UnChk->setVisible(bool(m_kind.unCheck));
    btn_UnChkAll->setVisible(bool(m_kind.unCheck));
    btn_UnChk->setEnabled(un);
    btn_UnChkAll->setEnabled(un);
    btn_Prin3->setEnabled(gCanSeeCbj);
    // One of the listed positions is enough. With positions 3 and 7, an operator who holds just 7
    // gets the button; after a match the remaining rights are not asked. An empty list leaves the
    // button disabled.
    for (int i = 0; i < handOffButtons.size(); ++i) {
        const HandOff& h = m_kind.handOffs.at(i);
        bool allowed = false;
        for (int p : h.positions)
            allowed = allowed || checkRight(h.rightGroup, p);
        handOffButtons[i]->setEnabled(allowed);
    }
    rDjb->setChecked(true);
    setView(View::Djb);
}

// Setting the dates comes first, because the search reads them back from the two edits. A hidden
// tab just takes the dates over.
void QueryTab::applyPreset(DatePreset p)
{
    const auto [from, to] = presetRange(p, today());
    tdate1->setDate(from);
    tdate2->setDate(to);
    if (isVisible())
        btnSearch3Click();
}

// Central switch of the view: it stores the view, checks the matching radio button, names the key
// edit, shows the page and searches. m_view has to be set before the search, which chooses its
// query by it.
void QueryTab::setView(View v)
{
    m_view = v;
    (v == View::Djb ? rDjb : v == View::Hzb ? rHzb : v == View::Mxb ? rMxb : rBmb)->setChecked(true);
    // The key edit serves two purposes. In the document and party tables it is labelled for a
    // document number or note, in the goods summary and the line detail for a goods name or code;
    // a kind may replace either caption.
    lKey3->setText(v == View::Djb || v == View::Bmb ? m_kind.text("queryDocKey", QStringLiteral("单据编号或备注："))
                                                    : m_kind.text("queryGoodsKey", QStringLiteral("商品名称或编码：")));
    panels->setCurrentIndex(int(v));
    btnSearch3Click();
}

// Reads the controls as they stand now and keeps nothing between calls. The optional controls are
// tested for null, since a kind may lack them.
QuerySearch QueryTab::search() const
{
    QuerySearch s;
    s.from = tdate1->date();
    s.to = tdate2->date();
    s.partyKey = tGhsname3->text();
    s.key = tKey3->text();
    s.showVoid = chkZf && chkZf->isChecked();
    // The code "-1" leaves ckSn at its default, and so does a box with no selection; another code
    // is passed on as the warehouse to search for.
    if (comCk3 && comCk3->currentIndex() >= 0) {
        const QString ck = getComCode(comCk3);
        if (ck != QLatin1String("-1"))
            s.ckSn = ck;
    }
    return s;
}

// Names the upper or sole grid of the current view. The export uses it, so the lower detail grids
// are not exported.
Grid* QueryTab::currentGrid() const
{
    return m_view == View::Djb   ? cxGrid1View
           : m_view == View::Hzb ? cxGrid21View
           : m_view == View::Mxb ? cxGrid35View
                                 : cxGrid36View;
}

// Runs the query of the current view. The branches follow one order: open the dataset, lay out the
// columns, apply the price rules, then set the footers. The price rules must follow the layout, as
// they work on the columns present in the grid and only hide.
void QueryTab::btnSearch3Click()
{
    ldjmsg->clear();
    RzPanel_Ghs2->hide();
    cxGrid1View->setFilterText(QString());
    const QuerySearch s = search();
    switch (m_view) {
    case View::Djb: {
        // Kinds without settlement (production) have nothing paid, owed or allowed.
        const bool settles = !m_kind.hJsfs.isEmpty();
        // Column captions taken from form labels lose their last character by chopped(1), which
        // removes the full-width colon: "应付金额：" becomes "应付金额". In the layout for ledger kinds, a
        // column that does not apply, such as paid or owed without settlement, is passed with an
        // empty field name.
        const BoundSql b = docTableSql(m_kind, s);
        m_djb.open(b.sql, b.params);
        if (m_kind.ledgerFlag.isEmpty())
            showColumns(cxGrid1View, {{"djh", "单据号"},
                                      {"rq", "开单日期"},
                                      {m_kind.partyNameCol, m_kind.partyLabel.chopped(1)},
                                      {"ck_name", "仓库名称"},
                                      {"yfje", m_kind.text("due", QStringLiteral("应付金额：")).chopped(1)},
                                      {"sfje", m_kind.text("paid", QStringLiteral("实付金额：")).chopped(1)},
                                      {"checker", "审核人"},
                                      {"chkrq", "审核日期"},
                                      {"gl_djh2", "原始单号"},
                                      {"a_name", "操作员"},
                                      {"u_name", "经办人"},
                                      {m_kind.hVoid, "作废"},
                                      {"dnote", "备注"}});
        else
            showColumns(cxGrid1View, {{"djh", "单据号"},
                                      {"rq", m_kind.text("queryDate", QStringLiteral("开单日期"))},
                                      {m_kind.partyNameCol,
                                       m_kind.text("queryParty", partyNoun(m_kind) + QStringLiteral("名称"))},
                                      {"ck_name", "仓库名称"},
                                      {"gtype", "类型"},
                                      {m_kind.docQtyExpr.isEmpty() ? "" : "zsl", m_kind.text("docQty", QStringLiteral("数量"))},
                                      {"yfje", m_kind.text("queryDue", m_kind.text("due", QStringLiteral("应付金额：")).chopped(1))},
                                      {settles ? "sfje" : "", m_kind.text("paid", QStringLiteral("实付金额：")).chopped(1)},
                                      {settles ? "wfje" : "", "欠款金额"},
                                      {settles ? "yhje" : "", "优惠金额"},
                                      {m_kind.queryMargins ? m_kind.hProfit : QString(), "毛利"},
                                      {m_kind.hFreight, "运费"},
                                      {m_kind.hPacking, "包装费"},
                                      {"checker", "审核人"},
                                      {"chkrq", "审核日期"},
                                      {"u_name", "经办人"},
                                      {"a_name", "操作员"},
                                      {"gl_djh2", "原始单号"},
                                      {"dnote", "备注"}});
        applyPriceRules(cxGrid1View, m_kind);
        cxGrid1View->setFooterCount(QStringLiteral("djh"), QStringLiteral("记录数："));
        jeColumns(cxGrid1View, {"yfje", "sfje", "wfje", "yhje", m_kind.hFreight, m_kind.hPacking, m_kind.hProfit},
                  {"yfje", "sfje", "wfje", "yhje", m_kind.hProfit});
        if (!m_djb.isEmpty())
            cxGrid1View->setCurrentRow(0);
        // Called explicitly and not left to the row signal: an empty result selects no row, and
        // the lines of the previously selected document would otherwise remain in the lower grid.
        setDjDetailList();
        if (isVisible())
            cxGrid1View->view()->setFocus();
        break;
    }
    case View::Hzb: {
        // A kind may bring its own summary columns. Otherwise the standard layout is used, led by
        // the party column when the kind sums by party and goods.
        const BoundSql b = summarySql(m_kind, s);
        m_hzb.open(b.sql, b.params);
        if (m_kind.summary && !m_kind.summary->goodsColumns.isEmpty())
            showColumns(cxGrid21View, m_kind.summary->goodsColumns);
        else
            showColumns(cxGrid21View, {{m_kind.summaryByParty ? m_kind.partyNameCol : QString(),
                                        m_kind.text("summaryParty", partyNoun(m_kind) + QStringLiteral("名称"))},
                                       {"g_sn", "商品编号"},
                                       {"g_name", "商品名称"},
                                       {"dw_name", "单位"},
                                       {"sl", "数量"},
                                       {"je", "金额"},
                                       {"taxje", "税额"},
                                       {"zje", "总金额"},
                                       {"g_kc", "库存数量"},
                                       {"gg_name", "规格型号"},
                                       {"color_name", "颜色"},
                                       {"gc_name", "商品类别"},
                                       {"g_bz", "备注"}});
        applyPriceRules(cxGrid21View, m_kind);
        // In the standard layout the record count stands under the leading column, which is the
        // party name for a summary by party and the goods number for the others.
        cxGrid21View->setFooterCount(m_kind.summaryByParty ? m_kind.partyNameCol : QStringLiteral("g_sn"),
                                     QStringLiteral("记录数："));
        slColumn(cxGrid21View, QStringLiteral("sl"));
        setSlColumn(cxGrid21View, QStringLiteral("g_kc"));
        jeColumns(cxGrid21View, {"je", "taxje", "zje"}, {"je", "taxje", "zje"});
        if (!m_hzb.isEmpty())
            cxGrid21View->setCurrentRow(0);
        // Clears the lower grid when the summary is empty and loads the rows of the first goods
        // when it is not, as the document table does with its lines.
        setGoodsList();
        if (isVisible())
            cxGrid21View->view()->setFocus();
        break;
    }
    case View::Mxb: {
        // Kinds without ledger rows are read from their own document lines, with the column names
        // of the kind. This branch finishes the view and leaves the switch by its own break; the
        // ledger code below is for the other kinds.
        if (m_kind.ledgerFlag.isEmpty()) {
            const BoundSql b = lineTableSql(m_kind, s);
            m_mxb.open(b.sql, b.params);
            showColumns(cxGrid35View, {{m_kind.hDate, "开单日期"},
                                       {"gl_djh", "单据号"},
                                       {"g_sn", "商品编号"},
                                       {"g_name", "商品名称"},
                                       {m_kind.col("dj"), "单价"},
                                       {m_kind.col("dzl"), "折扣"},
                                       {m_kind.col("tax"), "税率"},
                                       {m_kind.col("taxdj"), "含税单价"},
                                       {m_kind.col("je"), "金额"},
                                       {m_kind.col("taxje"), "税额"},
                                       {m_kind.receivedCol(), m_kind.receivedCaption},
                                       {m_kind.col("sl"), "订单数量"},
                                       {"dsl", "剩余数量"},
                                       {m_kind.col("zje"), "总金额"},
                                       {m_kind.hVoid, "作废"},
                                       {"dw_name", "单位"},
                                       {"gg_name", "规格型号"},
                                       {m_kind.partyNameCol, partyNoun(m_kind) + QStringLiteral("名称")},
                                       {"ck_name", "仓库名称"},
                                       {"u_name", "经办人"},
                                       {m_kind.hChecker, "审核人"},
                                       {m_kind.hChkrq, "审核日期"},
                                       {m_kind.col("bz"), "备注"}});
            applyPriceRules(cxGrid35View, m_kind);
            cxGrid35View->setFooterCount(m_kind.hDate, QStringLiteral("记录数："));
            orderLineFooters(cxGrid35View, m_kind);
            break;
        }
        const BoundSql b = lineDetailSql(m_kind, s);
        m_mxb.open(b.sql, b.params);
        // Three layouts are possible, tried in this order: the kind's own ledger columns, the wide
        // one with cost, margin and party contacts, and the standard one. own also decides about
        // captions and the count column below.
        const bool own = m_kind.summary && !m_kind.summary->ledgerColumns.isEmpty();
        if (own) {
            showColumns(cxGrid35View, m_kind.summary->ledgerColumns);
        } else if (m_kind.queryMargins) {
            // Takes the prefix of the party fields from partyCol, up to and including the first
            // underscore. For "ghs_sn" the underscore is at 3, so left(4) gives "ghs_" and the
            // contact column becomes "ghs_lxr". Without an underscore indexOf() returns -1 and the
            // prefix is empty.
            const QString pp = m_kind.partyCol.left(m_kind.partyCol.indexOf(QLatin1Char('_')) + 1);
            Captions c = ledgerCaptions({"gl_kdrq", "gl_djh", "g_sn", "g_name", "ghs_name", "gl_cbj", "gl_lsj",
                                         "gl_dj", "gl_sl", "gl_zcb", "gl_je", "gl_tax", "gl_taxdj", "gl_taxje",
                                         "gl_zje", "lr", "lrl", "dw_name", "gg_name", "color_name", "gc_name",
                                         "ck_name", "gl_djh2", "gl_bz", "gl_note", "gl_checker", "gl_chkrq",
                                         "u_name"});
            c << qMakePair(pp + QStringLiteral("lxr"), partyNoun(m_kind) + QStringLiteral("联系人"))
              << qMakePair(pp + QStringLiteral("address"), partyNoun(m_kind) + QStringLiteral("地址"))
              << qMakePair(pp + QStringLiteral("tele"), QStringLiteral("联系电话"));
            showColumns(cxGrid35View, c);
        } else {
            showColumns(cxGrid35View, ledgerCaptions({"gl_kdrq", "gl_djh", "g_sn", "g_name", "gl_dj", "gl_sl", "gl_je",
                                                      "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje", "dw_name", "gg_name",
                                                      "color_name", "gc_name", "ck_name", "gl_djh2", "gl_checker",
                                                      "gl_chkrq", "u_name", "ghs_name", "gl_bz", "gl_note"}));
        }
        applyPriceRules(cxGrid35View, m_kind);
        // ledgerCaptions() calls the party a supplier, which does not fit a kind that deals with
        // customers, so the caption is replaced here. A kind's own columns already carry their
        // captions and are left alone.
        if (!own) {
            cxGrid35View->setCaption(QStringLiteral("ghs_name"), partyNoun(m_kind) + QStringLiteral("名称"));
            cxGrid35View->setCaption(QStringLiteral("ck_name"), QStringLiteral("仓库"));
            cxGrid35View->setCaption(QStringLiteral("gl_bz"), QStringLiteral("商品备注"));
        }
        // first() needs a list with at least one entry; own is true only when ledgerColumns is not
        // empty, which makes the call valid.
        ledgerFooters(cxGrid35View, own ? m_kind.summary->ledgerColumns.first().first : QStringLiteral("gl_kdrq"));
        break;
    }
    case View::Bmb: {
        // The party totals have no lower grid and no row is selected, so after this query there is
        // no detail to refresh.
        const BoundSql b = partyTotalsSql(m_kind, s);
        m_bmb.open(b.sql, b.params);
        showColumns(cxGrid36View, {{m_kind.partyNameCol, m_kind.text("summaryParty", partyNoun(m_kind) + QStringLiteral("名称"))},
                                   {"sl", "总数量"},
                                   {"zje", "总成本"}});
        applyPriceRules(cxGrid36View, m_kind);
        cxGrid36View->setFooterCount(m_kind.partyNameCol, QStringLiteral("记录数："));
        slColumn(cxGrid36View, QStringLiteral("sl"));
        jeColumns(cxGrid36View, {"zje"}, {"zje"});
        break;
    }
    }
}

// Loads the lines of the current document into the lower grid. It runs on a row change and at the
// end of a document search, so it has to cope with an empty result and with no current row.
void QueryTab::setDjDetailList()
{
    // The old lines and the heading go first, so that the early return below leaves an empty
    // detail and not that of another document.
    m_djbLines.close();
    ldjmsg->clear();
    const int r = cxGrid1View->currentRow();
    if (m_djb.isEmpty() || r < 0 || r >= m_djb.rowCount())
        return;
    // text() reads the dataset's current record, so the dataset has to be moved to the grid's row
    // before the number and the party name are taken.
    m_djb.moveTo(r);
    ldjmsg->setText(m_djb.text(QStringLiteral("djh")) + QLatin1Char(' ') + m_djb.text(m_kind.partyNameCol));
    if (m_kind.ledgerFlag.isEmpty()) {
        // These kinds need their DocKind for the query, since the lines come from the kind's own
        // columns. The ledger query further down gets by with the document number.
        const BoundSql b = docLinesSql(m_kind, m_djb.text(QStringLiteral("djh")));
        m_djbLines.open(b.sql, b.params);
        showColumns(cxGrid11View, {{"gl_djh", "单据号"},
                                   {"g_sn", "商品编号"},
                                   {"g_name", "商品名称"},
                                   {"gg_name", "规格型号"},
                                   {"color_name", "颜色"},
                                   {"dw_name", "单位"},
                                   {m_kind.col("dj"), "单价"},
                                   {m_kind.col("dzl"), "折扣"},
                                   {"dj", "折后价"},
                                   {m_kind.receivedCol(), m_kind.receivedCaption},
                                   {m_kind.col("sl"), "订单数量"},
                                   {"dsl", "剩余数量"},
                                   {m_kind.col("je"), "金额"},
                                   {m_kind.col("tax"), "税率"},
                                   {m_kind.col("taxdj"), "含税单价"},
                                   {m_kind.col("taxje"), "税金"},
                                   {m_kind.col("zje"), "总金额"},
                                   {"a_name", "操作员"},
                                   {m_kind.col("bz"), "备注"}});
        applyPriceRules(cxGrid11View, m_kind);
        cxGrid11View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
        orderLineFooters(cxGrid11View, m_kind);
        return;
    }
    const BoundSql b = docDetailSql(m_djb.text(QStringLiteral("djh")));
    m_djbLines.open(b.sql, b.params);
    // Kinds with margins get the cost, retail price and total cost columns as well.
    // applyPriceRules() then removes what the operator may not see, so the layout itself need not
    // ask for rights.
    if (m_kind.queryMargins)
        showColumns(cxGrid11View, ledgerCaptions({"g_sn", "g_name", "gg_name", "color_name", "dw_name", "gl_cbj",
                                                  "gl_lsj", "gl_dj", "gl_dzl", "gl_sl", "gl_zcb", "gl_je", "gl_tax",
                                                  "gl_taxdj", "gl_taxje", "gl_zje", "gl_djh2", "gl_bz", "a_name"}));
    else
        showColumns(cxGrid11View, ledgerCaptions({"g_sn", "g_name", "dw_name", "gl_dj", "gl_dzl", "gl_sl", "gl_je",
                                                  "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje", "gg_name", "color_name",
                                                  "gl_djh2", "a_name", "gl_bz"}));
    applyPriceRules(cxGrid11View, m_kind);
    ledgerFooters(cxGrid11View, QStringLiteral("g_sn"));
}

// Counterpart of setDjDetailList() for the goods summary: it empties the heading and the lower
// grid, then loads the ledger rows behind the selected summary row.
void QueryTab::setGoodsList()
{
    gname->clear();
    m_hzbLines.close();
    const int r = cxGrid21View->currentRow();
    if (m_hzb.isEmpty() || r < 0 || r >= m_hzb.rowCount())
        return;
    m_hzb.moveTo(r);
    // A summary by party can hold the same goods in several rows, so the heading names both, as in
    // "甲--乙" for party 甲 and goods 乙.
    gname->setText(m_kind.summaryByParty ? m_hzb.text(m_kind.partyNameCol) + QStringLiteral("--") +
                                               m_hzb.text(QStringLiteral("g_name"))
                                         : m_hzb.text(QStringLiteral("g_name")));
    // The detail query takes the search terms from the controls and narrows them to the selected
    // goods. The party number is added only for a summary by party; otherwise an empty string is
    // passed.
    const BoundSql b = summaryDetailSql(m_kind, search(), m_hzb.text(QStringLiteral("g_sn")),
                                        m_kind.summaryByParty ? m_hzb.text(QStringLiteral("ghs_sn")) : QString());
    m_hzbLines.open(b.sql, b.params);
    if (m_kind.summary && !m_kind.summary->lineColumns.isEmpty()) {
        showColumns(cxGrid22View, m_kind.summary->lineColumns);
    } else {
        showColumns(cxGrid22View, ledgerCaptions({"ghs_name", "gl_kdrq", "gl_djh", "g_sn", "g_name", "gl_dj", "gl_sl",
                                                  "gl_je", "gl_tax", "gl_taxdj", "gl_taxje", "gl_zje", "dw_name",
                                                  "gg_name", "color_name", "ck_name", "gl_checker", "gl_chkrq",
                                                  "u_name"}));
        // The ledger's party column holds the kind's party: a customer on sales.
        cxGrid22View->setCaption(QStringLiteral("ghs_name"), partyNoun(m_kind) + QStringLiteral("名称"));
    }
    applyPriceRules(cxGrid22View, m_kind);
    ledgerFooters(cxGrid22View, m_kind.summary && !m_kind.summary->lineColumns.isEmpty()
                                    ? m_kind.summary->lineColumns.first().first
                                    : QStringLiteral("ghs_name"));
    // The first row is selected because numberOfView() takes the document of the summary view from
    // this lower grid; without a current row the view command would do nothing.
    if (!m_hzbLines.isEmpty())
        cxGrid22View->setCurrentRow(0);
}

// Withdraws the approval of the selected document. The enabled state is tested here too, so a call
// that does not come from the button is held to the same right.
void QueryTab::btn_UnChkClick()
{
    if (!btn_UnChk->isEnabled() || !m_kind.unCheck)
        return;
    if (m_view != View::Djb) {
        prompt().information(kCaptionSystem, m_kind.text("unCheckOutside", QStringLiteral("批量取消只能在单据表进行！")));
        return;
    }
    const int r = cxGrid1View->currentRow();
    if (m_djb.isEmpty() || r < 0)
        return;
    // The kind's command reports through the global gUnChkResult. It is cleared beforehand, so
    // that an "ok" left from an earlier run cannot count for this one, and cleared again
    // afterwards. The list is searched again only after "ok".
    gUnChkResult.clear();
    m_kind.unCheck(m_djb.textAt(r, QStringLiteral("djh")));
    if (gUnChkResult == QLatin1String("ok"))
        btnSearch3Click();
    gUnChkResult.clear();
}

void QueryTab::btn_UnChkAllClick()
{
    if (!btn_UnChk->isEnabled() || !m_kind.unCheck)
        return;
    if (m_view != View::Djb) {
        prompt().information(kCaptionSystem, QStringLiteral("取消审核只能在单据表进行！"));
        return;
    }
    if (m_djb.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind,
                           QStringLiteral("您的操作将取消当前界面中所有已审核的单据，\r\n\r\n（如需取消审核某个单据，请按【否(N)"
                                          "】！），\r\n\r\n如果在取消审核结束后仍有未取消审核的单据，\r\n\r\n请单独取消审核！")))
        return;
    // The numbers are collected before the work starts, so the batch does not depend on m_djb,
    // which the search afterwards refills.
    QStringList numbers;
    for (int i = 0; i < m_djb.rowCount(); ++i)
        numbers << m_djb.textAt(i, QStringLiteral("djh"));
    const BatchResult r = unapproveAll(m_kind, numbers);
    // Searching before the message means the list behind the dialog already shows what is left.
    btnSearch3Click();
    prompt().information(kCaptionSystem, unapproveAllMessage(r));
}

// Passes the selected document to another function: it checks the view and the row, asks for a
// refusal, stores the number and closes the window. A refusal text is shown and leaves the window
// open with the global untouched.
void QueryTab::handOff(const HandOff& h)
{
    if (m_view != View::Djb) {
        prompt().information(kCaptionSystem, h.outsideTable);
        return;
    }
    const int r = cxGrid1View->currentRow();
    if (m_djb.isEmpty() || r < 0)
        return;
    const QString djh = m_djb.textAt(r, QStringLiteral("djh"));
    const QString refusal = handOffRefusal(h, djh);
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return;
    }
    // The number is stored before the window closes, so it is in place for code that runs on after
    // the close. A hand-off without a global variable just closes the window.
    if (h.global)
        *h.global = djh;
    m_w.close();
}

// Finds the document the view command refers to, or returns an empty string when there is none. A
// goods summary row may cover many documents, so that view uses the selected row of its lower
// grid. Party totals have no document at all.
QString QueryTab::numberOfView() const
{
    switch (m_view) {
    case View::Djb: {
        const int r = cxGrid1View->currentRow();
        return m_djb.isEmpty() || r < 0 ? QString() : m_djb.textAt(r, QStringLiteral("djh"));
    }
    case View::Hzb: {
        const int r = cxGrid22View->currentRow();
        return m_hzbLines.isEmpty() || r < 0 ? QString() : m_hzbLines.textAt(r, QStringLiteral("gl_djh"));
    }
    case View::Mxb: {
        const int r = cxGrid35View->currentRow();
        return m_mxb.isEmpty() || r < 0 ? QString() : m_mxb.textAt(r, QStringLiteral("gl_djh"));
    }
    case View::Bmb:
        break;
    }
    return {};
}

// Also reached by a double-click in the document or line table and from the context menu. An empty
// number ends it quietly.
void QueryTab::btn_Chakan3Click()
{
    const QString djh = numberOfView();
    if (!djh.isEmpty())
        printSavedDocument(m_kind, djh, PrintTarget::Preview, &m_w);
}

void QueryTab::btn_Prin3Click()
{
    // A disabled button sends no click, so this test matters for other callers of the method.
    if (!btn_Prin3->isEnabled())
        return;
    const QMap<QString, QString> dates{{QStringLiteral("date1"), periodFrom(tdate1->date())},
                                       {QStringLiteral("date2"), periodFrom(tdate2->date())}};
    switch (m_view) {
    case View::Djb: {
        if (m_djb.isEmpty())
            return;
        QMap<QString, QString> vars = dates;
        // A kind may title the list with the party searched for ("所有客户" without one).
        const QString all = m_kind.text("djbTitleAll", QString());
        // Three cases for the title: without djbTitleAll it is docTableTitle alone; with it, an
        // empty party key puts the "all" text in front, and a key such as 甲 puts 甲 in front. A key
        // of nothing but blanks counts as empty because of trimmed().
        const QString party = tGhsname3->text().trimmed();
        vars.insert(QStringLiteral("bTitle"),
                    all.isEmpty() ? m_kind.docTableTitle : (party.isEmpty() ? all : party) + m_kind.docTableTitle);
        // The grid prints the rows its own filter shows.
        printGridList(m_kind.listTemplates + QStringLiteral("djb.fr3"), m_kind.listTemplates + QStringLiteral("djb"),
                      *cxGrid1View, vars, &m_w);
        break;
    }
    // The other views print under the period alone. The template name is the kind's listTemplates
    // prefix with a suffix for the view, here hzb, so each view has a template of its own.
    case View::Hzb:
        printGridList(m_kind.listTemplates + QStringLiteral("hzb.fr3"), m_kind.listTemplates + QStringLiteral("hzb"),
                      *cxGrid21View, dates, &m_w);
        break;
    case View::Mxb:
        printGridList(m_kind.listTemplates + QStringLiteral("mxb.fr3"), m_kind.listTemplates + QStringLiteral("mxb"),
                      *cxGrid35View, dates, &m_w);
        break;
    case View::Bmb:
        printGridList(m_kind.listTemplates + QStringLiteral("hzbbm.fr3"), m_kind.listTemplates + QStringLiteral("hzbbm"),
                      *cxGrid36View, dates, &m_w);
        break;
    }
}

void QueryTab::btn_Lxdy3Click()
{
    if (m_view != View::Djb) {
        prompt().information(kCaptionSystem, QStringLiteral("连续打印只能在“单据表”进行。"));
        return;
    }
    // Hands over the dataset of the document table with the name of its number column, along with
    // the question that warns of printing without a preview.
    printListed(m_kind, m_djb, QStringLiteral("djh"),
                QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗？"), &m_w);
}

// Switches the void mark of the current document. The conditions are tested again because the
// method stands apart from the menu that offers it.
void QueryTab::voidCurrentDoc()
{
    const int r = cxGrid1View->currentRow();
    if (!m_kind.voidDoc || m_view != View::Djb || m_djb.isEmpty() || r < 0 || r >= m_djb.rowCount())
        return;
    // The second argument is the state wanted: a flag of "1" passes false and lifts the mark, "0"
    // passes true and sets it. The list is searched again only when the kind's command returns
    // true.
    if (m_kind.voidDoc(m_djb.textAt(r, QStringLiteral("djh")), !isTrue(m_djb.textAt(r, m_kind.hVoid))))
        btnSearch3Click();
}

void QueryTab::btn_Export3Click()
{
    // Exports the grid of the current view, under the kind's caption followed by 查询. With no rows
    // in it, nothing is exported.
    Grid* g = currentGrid();
    if (g->rowCount() > 0)
        g->exportToExcel(m_kind.caption + QStringLiteral("查询"));
}

} // namespace velko::doc
