/*
 * Shows what customers owe, or what is owed to suppliers, over a period as a document table, a
 * summary and a detail list; one window class serves both sides through its party side record. A
 * search packs the window's controls into an AccountFilter, builds the SQL of the current view and
 * opens that view's data set, whose reset handler then lays out the grid's columns. Paying and
 * recomputing run in dialogs of their own. The payment reports back through a global and the
 * recompute through done(), and the window searches again when either has changed something.
 */
#include "finance/yskgl.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/gridlayout.h"
#include "core/helpers.h"
#include "core/listwindow.h"
#include "core/navigation.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "docframe/docui.h"
#include "finance/yskgl_skpay.h"
#include "finance/ysyfparty.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_engine.h"
#include "platform/wraprow.h"
#include "posting/prindj.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velko::fin {

namespace {

// 应收 / 应付 in the captions of one side.
QString due(const PartySide& p) { return p.customer ? QStringLiteral("应收") : QStringLiteral("应付"); }
QString paid(const PartySide& p) { return p.customer ? QStringLiteral("已收") : QStringLiteral("已付"); }

using Columns = QList<QPair<QString, QString>>;

// Pairs of field and caption in display order. The name column's field comes from the side record,
// and due() and paid() adapt the wording, so k_sfje reads 本期已收 for a customer and 本期已付 for a
// supplier.
Columns documentColumns(const PartySide& p)
{
    const QString n = p.noun;
    return {{"k_ghskh", n + "编号"},
            {p.name, n + "名称"},
            {"gl_djh", "单据号"},
            {"k_rq", "开单日期"},
            {"k_fkfs", p.customer ? QStringLiteral("收款方式") : QStringLiteral("付款方式")},
            {"k_djtxt", "单据类型"},
            {"k_qcje", "期初" + due(p)},
            {"k_yfje", "本期" + due(p)},
            {"k_sfje", "本期" + paid(p)},
            {"k_ljje", "期末" + due(p)},
            {"u_name", "经办人"},
            {"k_note", "备注"}};
}

// The amounts have no k_ prefix here, and the closing one is wfje where the document table has
// k_ljje. applyColumns and the red styler name these fields again, so a renamed field has to be
// changed there too.
Columns summaryColumns(const PartySide& p)
{
    const QString n = p.noun;
    return {{"k_ghskh", n + "编号"}, {p.name, n + "名称"},     {"qcje", "期初" + due(p)},
            {"yfje", "本期" + due(p)}, {"sfje", "本期" + paid(p)}, {"wfje", "期末" + due(p)}};
}

Columns detailColumns(const PartySide& p)
{
    const QString n = p.noun;
    return {{"k_ghskh", n + "编号"}, {p.name, n + "名称"}, {"k_rq", "开单日期"},  {"gl_djh", "单据号"},
            {"djlx", "单据类型"},    {"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gg_name", "规格型号"},
            {"color_name", "颜色"},  {"dw_name", "单位"},  {"gl_dj", "单价"},      {"gl_dzl", "打折率"},
            {"gl_sl", "数量"},       {"gl_je", "金额"},    {"gl_tax", "税率"},     {"gl_taxdj", "含税单价"},
            {"gl_taxje", "税额"},    {"gl_zje", due(p) + "金额"}, {"u_name", "经办人"}, {"a_name", "操作员"},
            {"gl_bz", "备注"}};
}

} // namespace

TF_Yskgl::TF_Yskgl(bool customer, QWidget* parent) : PartyListWindow(partySide(customer), parent)
{
    setObjectName(customer ? QStringLiteral("TF_Yskgl") : QStringLiteral("TF_Yfkgl"));
    setWindowTitle(customer ? QStringLiteral("应收款管理") : QStringLiteral("应付款管理"));
    buildLayout();
    resize(1300, 700);
}

// The stack and its grids are deleted while m_doc, m_sum and m_det still exist. Left to the
// QWidget destructor, they would go after those members, and their models would be left with
// destroyed data sets.
TF_Yskgl::~TF_Yskgl()
{
    delete m_stack;
    m_stack = nullptr;
}

// The model refers to a data set that the window owns, and it is given the grid as parent so that
// it goes away with the grid. Columns are not set here; applyColumns does that once the set has
// been opened.
Grid* TF_Yskgl::makeGrid(DataSet& ds, const char* name)
{
    auto* g = new Grid(this);
    g->setObjectName(QLatin1String(name));
    auto* model = new DataSetModel(ds, g);
    g->setModel(model);
    g->setFooterVisible(true);
    g->setSortingEnabled(true);
    return g;
}

void TF_Yskgl::buildLayout()
{
    const bool kh = m_side.customer;
    auto* root = new QVBoxLayout(this);
    // The choices after the employee go under the commands on a narrow screen.
    auto* topRow = new WrapRow;
    QHBoxLayout* top = topRow->line();
    addButton(top, "btn_Cxjs", QStringLiteral("重新计算"), [this] { btn_CxjsClick(); });
    addButton(top, "btn_Fukuan", kh ? QStringLiteral("销售收款") : QStringLiteral("采购付款"),
              [this] { btn_FukuanClick(); });
    addButton(top, "btn_Export", QStringLiteral("导出"), [this] { btn_ExportClick(); });
    addButton(top, "btn_Prin", QStringLiteral("打印"), [this] { btn_PrinClick(); });
    addButton(top, "btn_Exit", QStringLiteral("退出"), [this] { close(); });
    top->addSpacing(12);
    top->addWidget(new QLabel(QStringLiteral("经办人："), this));
    comUser = new QComboBox(this);
    comUser->setObjectName(QStringLiteral("comUser"));
    comUser->setMinimumWidth(110);
    top->addWidget(comUser);
    topRow->breakHere();
    chkAll = new QCheckBox(QStringLiteral("所有") + m_side.noun, this);
    chkAll->setObjectName(QStringLiteral("chkAll"));
    chkZero = new QCheckBox(QStringLiteral("期末") + due(m_side) + QStringLiteral("为零的") + m_side.noun +
                                QStringLiteral("不显示"),
                            this);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    top->addWidget(chkAll);
    top->addWidget(chkZero);
    addButton(top, "btn_ChaKan", QStringLiteral("查看单据"), [this] { btn_ChaKanClick(); });
    top->addSpacing(12);
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rHzb = new QRadioButton(QStringLiteral("汇总表"), this);
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rHzb->setObjectName(QStringLiteral("rHzb"));
    rMxb->setObjectName(QStringLiteral("rMxb"));
    rDjb->setChecked(true);
    top->addWidget(rDjb);
    top->addWidget(rHzb);
    top->addWidget(rMxb);
    top->addStretch();
    root->addLayout(topRow);

    addSearchRow(root);

    m_stack = new QStackedWidget(this);
    cxGrid1View = makeGrid(m_doc, "cxGrid1View");
    cxGrid2View = makeGrid(m_sum, "cxGrid2View");
    cxGrid3View = makeGrid(m_det, "cxGrid3View");
    // Pages are added in the order of the View enum, because setView passes the enum value
    // straight to setCurrentIndex. A new view has to take the same position in both.
    m_stack->addWidget(cxGrid1View);
    m_stack->addWidget(cxGrid2View);
    m_stack->addWidget(cxGrid3View);
    root->addWidget(m_stack, 1);
    // Captions, formats and footers are applied on every reset of a set, so btnSearch1Click needs
    // no layout call after opening a query.
    m_doc.onReset([this] { applyColumns(Djb); });
    m_sum.onReset([this] { applyColumns(Hzb); });
    m_det.onReset([this] { applyColumns(Mxb); });
    // Closing amounts that are not 0 in red.
    auto red = [](DataSet& ds, const QString& field) {
        // The styler outlives this call, so it copies the field name and refers to the data set,
        // which is a member of the window. The row is checked against the set's current row count
        // before it is read, and an empty QVariant leaves the cell's look alone.
        return [&ds, field](int row, const QString& f, int role) -> QVariant {
            if (role == Qt::ForegroundRole && f.compare(field, Qt::CaseInsensitive) == 0 && row >= 0 &&
                row < ds.rowCount() && ds.numberAt(row, field) != 0)
                return QColor(Qt::red);
            return {};
        };
    };
    cxGrid1View->setCellStyler(red(m_doc, QStringLiteral("k_ljje")));
    cxGrid2View->setCellStyler(red(m_sum, QStringLiteral("wfje")));

    // These connect to clicked, which Qt does not emit for setChecked. FormActivate and setView
    // can therefore reset the boxes and radio buttons without starting a search for each one.
    connect(chkAll, &QCheckBox::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    connect(chkZero, &QCheckBox::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    connect(rDjb, &QRadioButton::clicked, this, guardedSlot([this] { setView(Djb); }));
    connect(rHzb, &QRadioButton::clicked, this, guardedSlot([this] { setView(Hzb); }));
    connect(rMxb, &QRadioButton::clicked, this, guardedSlot([this] { setView(Mxb); }));
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { btn_ChaKanClick(); }));
    // Keeps the set's own cursor on the grid's current row. The methods below don't depend on it;
    // they pass the grid row to textAt and numberAt.
    connect(cxGrid1View, &Grid::currentRowChanged, this, [this](int r) { m_doc.moveTo(r); });
    connect(cxGrid1View, &Grid::contextMenuRequested, this, guardedSlot([this](const QPoint& p) { showPopup(p); }));
}

Grid* TF_Yskgl::grid(View v) const
{
    switch (v) {
    case Djb: return cxGrid1View;
    case Hzb: return cxGrid2View;
    case Mxb: return cxGrid3View;
    }
    // Reached only by a value outside the enum; it falls back to the document grid, as radio()
    // falls back to its button.
    return cxGrid1View;
}

QRadioButton* TF_Yskgl::radio(View v) const
{
    switch (v) {
    case Djb: return rDjb;
    case Hzb: return rHzb;
    case Mxb: return rMxb;
    }
    return rDjb;
}

// showColumns sets up the view's columns first; formats, footers, the mask and visibility are then
// laid over them by field name. Grid and column list are both chosen from v, not from m_view,
// since the handler belongs to a particular data set.
void TF_Yskgl::applyColumns(View v)
{
    Grid* g = grid(v);
    const Columns cols = v == Djb ? documentColumns(m_side) : v == Hzb ? summaryColumns(m_side) : detailColumns(m_side);
    doc::showColumns(g, cols);
    g->setFooterCount(QStringLiteral("k_ghskh"), QStringLiteral("记录数："));
    QStringList amounts, footers;
    if (v == Djb) {
        // The closing amount k_ljje is formatted as an amount but gets no footer sum. The summary,
        // by contrast, also totals its closing column wfje.
        amounts = {"k_qcje", "k_yfje", "k_sfje", "k_ljje"};
        footers = {"k_qcje", "k_yfje", "k_sfje"};
    } else if (v == Hzb) {
        amounts = footers = QStringList{"qcje", "yfje", "sfje", "wfje"};
    } else {
        amounts = {"gl_dj", "gl_zje", "gl_taxdj", "gl_je", "gl_taxje"};
        footers = m_side.customer ? QStringList{"gl_je", "gl_taxje"} : QStringList{"gl_zje", "gl_je"};
        setSlColumn(g, QStringLiteral("gl_sl"));
        setSlFooter(g, QStringLiteral("gl_sl"));
        if (!m_side.customer)
            g->setFooterSum(QStringLiteral("gl_taxje"));
        // Four decimals for either sign, so a rate of 0.13 reads 0.1300.
        g->setColumnMask(QStringLiteral("gl_tax"), QStringLiteral("0.0000;-0.0000"));
        // Tax columns with tax-inclusive prices (the supplier side also needs the cost right).
        const bool tax = m_side.customer ? isParaOn(gCsHs) : checkPriceRight(gCsHs, QStringLiteral("cj"));
        // The four tax columns are shown or hidden together. Their formats and footers are set
        // below in either case.
        for (const char* f : {"gl_je", "gl_tax", "gl_taxdj", "gl_taxje"})
            g->setColumnVisible(QLatin1String(f), tax);
        g->setColumnVisible(QStringLiteral("gl_dzl"), isParaOn(gCsJhzk));
    }
    for (const QString& f : amounts)
        setJeColumn(g, f);
    for (const QString& f : footers)
        setJeFooter(g, f);
    // Widths are fitted last, when formats and hidden columns are settled.
    if (g->autoColumnWidth())
        g->fitColumns();
}

// Brings the window to its starting state each time it is activated: search fields reset, first
// handler entry, document table, both boxes cleared. The view part repeats by hand what
// setView(Djb) does, so a change to one belongs in the other as well. The search comes last
// because filter() reads all of these controls.
void TF_Yskgl::FormActivate()
{
    resetSearch();
    fillComUser(comUser, {}, QStringLiteral("所有经办人"));
    {
        const QSignalBlocker b(comUser);
        comUser->setCurrentIndex(comUser->count() > 0 ? 0 : -1);
    }
    // Only the document grid has a stored layout. The key must match the one showPopup saves
    // under.
    loadGridLayout(m_side.customer ? QStringLiteral("yskgl") : QStringLiteral("yfkgl"), *cxGrid1View);
    // The pay button only with its parameter; the buttons after it close up when it hides.
    const bool pay = isParaOn(m_side.customer ? gCsZerocost : gCsBarunique);
    // The button's visibility also serves as the switch for paying: btn_FukuanClick and showPopup
    // both test it, so the menu and direct calls obey the same parameter.
    m_buttons.value("btn_Fukuan")->setVisible(pay);
    rDjb->setChecked(true);
    m_view = Djb;
    m_stack->setCurrentIndex(Djb);
    chkZero->setChecked(false);
    chkZero->setVisible(true);
    chkAll->setChecked(false);
    chkAll->setVisible(false);
    btnSearch1Click();
}

void TF_Yskgl::setView(View v)
{
    m_view = v;
    radio(v)->setChecked(true);
    m_stack->setCurrentIndex(v);
    chkAll->setVisible(v == Hzb);
    chkZero->setVisible(v != Mxb);
    // Both boxes are cleared on every switch because filter() reads their checked state and not
    // their visibility. Otherwise a tick made in the summary would still narrow or widen the
    // detail, where neither box can be seen. This has to precede the search.
    chkAll->setChecked(false);
    chkZero->setChecked(false);
    btnSearch1Click();
}

AccountFilter TF_Yskgl::filter() const
{
    AccountFilter f;
    f.from = tdate11->date();
    f.to = tdate12->date();
    f.key = tkey->text();
    // With no row selected in the combo the handler code is -1, not an empty string.
    f.handler = comUser->currentIndex() >= 0 ? getComCode(comUser) : QStringLiteral("-1");
    f.handlerName = comUser->currentText();
    // byParty depends on text in the name box and partySn on the party picked, so a name without a
    // pick gives byParty true with an empty partySn. The SQL builders receive both and have to
    // handle that pair.
    f.byParty = !tKhName1->text().trimmed().isEmpty();
    f.partySn = m_pickedSn;
    f.all = chkAll->isChecked();
    f.hideZero = chkZero->isChecked();
    return f;
}

// Only the current view's set is opened. The other two keep the rows of their last search until
// setView switches to them, which always searches again.
void TF_Yskgl::btnSearch1Click()
{
    const AccountFilter f = filter();
    SqlParams p;
    switch (m_view) {
    case Djb: {
        // The SQL is built in its own statement because the builder also fills p. Inside a single
        // open() call the order in which the arguments are evaluated would not be fixed.
        const QString sql = accountDocumentSql(m_side, f, p);
        m_doc.open(sql, p);
        break;
    }
    case Hzb: {
        const QString sql = accountSummarySql(m_side, f, p);
        m_sum.open(sql, p);
        break;
    }
    case Mxb: {
        const QString sql = accountDetailSql(m_side, f, p);
        m_det.open(sql, p);
        break;
    }
    }
    grid(m_view)->setFocus();
}

void TF_Yskgl::btn_CxjsClick()
{
    gOpenMode.clear();
    // The dialog gets the name, the picked party and the start date as they stand now. The end
    // date, handler and boxes play no part in a recompute.
    TF_Yskgl_Js dlg(m_side.customer, tKhName1->text().trimmed(), m_pickedSn, tdate11->date(), this);
    runModal(dlg);
    // The dialog leaves "1" here after a recompute. It is cleared so that the value does not
    // linger for another form; this window goes by done().
    gOpenMode.clear();
    // The detail is not read again.
    if (dlg.done() && m_view != Mxb)
        btnSearch1Click();
}

// Pays the current row of the document table. The checks run from cheap to costly: button visible,
// right view, rows present, payable prefix, and finally whether anything is still owed. A missing
// button or an empty table ends quietly, while the other refusals tell the user why.
void TF_Yskgl::btn_FukuanClick()
{
    if (!m_buttons.value("btn_Fukuan")->isVisible())
        return;
    const bool kh = m_side.customer;
    if (m_view != Djb) {
        showMsg(kh ? QStringLiteral("收款只能在“单据表”进行！") : QStringLiteral("付款只能在“单据表”进行！"));
        return;
    }
    if (m_doc.isEmpty())
        return;
    // A grid without a current row gives -1, which becomes the first row. That row exists, as the
    // empty set was turned away above.
    const int r = std::max(0, cxGrid1View->currentRow());
    const QString djh = m_doc.textAt(r, QStringLiteral("gl_djh"));
    const QString prefix = djh.left(2).toUpper();
    const QString in = kh ? QStringLiteral("XS") : QStringLiteral("CJ"), back = kh ? QStringLiteral("XT") : QStringLiteral("CT");
    if (prefix != in && prefix != back) {
        showMsg(kh ? QStringLiteral("只能对销售单或退货单进行收款！") : QStringLiteral("只能对采购单或采购退货单进行付款！"));
        return;
    }
    const double yf = m_doc.numberAt(r, QStringLiteral("k_yfje")), sf = m_doc.numberAt(r, QStringLiteral("k_sfje"));
    // The listed row dates from the last search, so the open amount is also read by document
    // number at the moment of the click. Either figure can refuse the payment.
    const double open = readPayDocument(kh, djh).open();
    // A return's amounts are stored negative: it still owes while they stay below 0.
    const bool nothingOwed = prefix == in ? (sf >= yf || open <= 0) : (sf <= yf || open >= 0);
    // For a sale with k_yfje 100 and k_sfje 60, 60 >= 100 fails, so it can be paid as long as open
    // is above 0. For a return with -100 and -40, -40 <= -100 fails, and it can be paid as long as
    // open is below 0.
    if (nothingOwed) {
        showMsg(kh ? QStringLiteral("该单据不欠款，不需要收款！") : QStringLiteral("该单据不欠款，不需要付款！"));
        return;
    }
    // gPickedSn carries the document number into the dialog and gZdxsDjh carries the result out.
    // The latter is emptied first, so an old value can't pass for a payment; it stays empty when
    // the dialog is cancelled, and then no search follows.
    gPickedSn = djh;
    gZdxsDjh.clear();
    openForm(kh ? QStringLiteral("TF_Yskgl_Sk") : QStringLiteral("TF_Yfkgl_Fk"), this);
    if (!gZdxsDjh.isEmpty())
        btnSearch1Click();
}

// Previews the document of the current row, from the button or a double click. The number's prefix
// selects the template and the print word, and the side limits which prefixes count: CJ on the
// customer side finds no template.
void TF_Yskgl::btn_ChaKanClick()
{
    if (m_view != Djb || m_doc.isEmpty())
        return;
    const int r = std::max(0, cxGrid1View->currentRow());
    const QString djh = m_doc.textAt(r, QStringLiteral("gl_djh"));
    if (djh.isEmpty())
        return;
    const QString prefix = djh.left(2).toUpper();
    QString file, word;
    if (m_side.customer) {
        if (prefix == QLatin1String("XS")) {
            if (isParaOn(gCsCs010) && isFormRegistered(QStringLiteral("TF_PrinSele"))) {
                // TF_PrinSele learns from gPrinType which kind of document it is choosing for, so
                // the value is set just before the form opens and cleared right after.
                gPrinType = QStringLiteral("spxs");
                openForm(QStringLiteral("TF_PrinSele"), this);
                gPrinType.clear();
            }
            // Read after the selection form has closed, so whatever it may put in gPrinSpxs
            // applies to this preview. An empty name falls back to the standard template.
            file = gPrinSpxs.isEmpty() ? QStringLiteral("spxs.fr3") : gPrinSpxs;
            word = QStringLiteral("spxs");
        } else if (prefix == QLatin1String("XT")) {
            // Returns have no standard template to fall back on: an empty gPrinXsth leaves file
            // empty and the preview is skipped. The same holds for gPrinCgth below.
            file = gPrinXsth;
            word = QStringLiteral("xsth");
        } else if (prefix == QLatin1String("XH")) {
            file = QStringLiteral("xshh.fr3");
            word = QStringLiteral("xshh");
        }
    } else {
        if (prefix == QLatin1String("CJ")) {
            if (isParaOn(gCsCs011) && isFormRegistered(QStringLiteral("TF_PrinSele"))) {
                gPrinType = QStringLiteral("cgjh");
                openForm(QStringLiteral("TF_PrinSele"), this);
                gPrinType.clear();
            }
            file = gPrinCgjh.isEmpty() ? QStringLiteral("cgjh.fr3") : gPrinCgjh;
            word = QStringLiteral("cgjh");
        } else if (prefix == QLatin1String("CT")) {
            file = gPrinCgth;
            word = QStringLiteral("cgth");
        }
    }
    // Unlisted prefixes and returns without a template stop here without a message.
    if (file.isEmpty())
        return;
    report::Report rep;
    DataSetReportData lines(Q_GoodsPrin);
    prepareDocumentPrint(rep, lines, file, djh, prefix, word);
    rep.preview(this);
    // Closed only once the preview has returned, because the report takes its lines from this
    // shared data set.
    Q_GoodsPrin.close();
}

void TF_Yskgl::btn_PrinClick()
{
    Grid* g = grid(m_view);
    if (g->rowCount() == 0)
        return;
    const bool kh = m_side.customer;
    const QString side = kh ? QStringLiteral("ysk") : QStringLiteral("yfk");
    // The name is both the template file and the data set name inside it, so the two must agree.
    // On the customer side the document table gives yskmxb, the summary yskglhzb and the detail
    // yskglmxb; note that mxb alone belongs to the document table.
    const QString name = m_view == Djb ? side + QStringLiteral("mxb")
                                       : side + (m_view == Hzb ? QStringLiteral("glhzb") : QStringLiteral("glmxb"));
    report::Report r;
    r.loadFromFile(reportTemplatePath(name + QStringLiteral(".fr3")));
    // Only the detail print names the party, under a variable that differs by side. An empty name
    // box prints as all parties.
    if (m_view == Mxb) {
        const QString typed = tKhName1->text().trimmed();
        r.setVariable(kh ? QStringLiteral("kh") : QStringLiteral("ghs"),
                      typed.isEmpty() ? QStringLiteral("所有") + m_side.noun : typed);
    }
    r.setVariable(QStringLiteral("date1"), tdate11->date().toString(QStringLiteral("yyyy-MM-dd")));
    r.setVariable(QStringLiteral("date2"), tdate12->date().toString(QStringLiteral("yyyy-MM-dd")));
    setCompanyVars(r);
    // The rows come from the grid and not from a new query, so the print follows the last search
    // of this view.
    GridReportData data(*g);
    r.setDataSet(name, &data);
    r.preview(this);
}

void TF_Yskgl::btn_ExportClick()
{
    Grid* g = grid(m_view);
    if (g->rowCount() == 0)
        return;
    g->exportToExcel();
}

void TF_Yskgl::showPopup(const QPoint& pos)
{
    QMenu menu(this);
    const bool kh = m_side.customer;
    QAction* pay = menu.addAction(kh ? QStringLiteral("单据收款(&Z)") : QStringLiteral("单据付款(&Z)"), this,
                                  guardedSlot([this] { btn_FukuanClick(); }));
    // Greys the entry for rows that btn_FukuanClick would refuse by prefix. Whether the document
    // still owes anything is checked only on the click.
    bool enabled = m_buttons.value("btn_Fukuan")->isVisible() && !m_doc.isEmpty();
    if (enabled) {
        const QString p = m_doc.textAt(std::max(0, cxGrid1View->currentRow()), QStringLiteral("gl_djh")).left(2).toUpper();
        enabled = kh ? (p == QLatin1String("XS") || p == QLatin1String("XT"))
                     : (p == QLatin1String("CJ") || p == QLatin1String("CT"));
    }
    pay->setEnabled(enabled);
    const QString layout = kh ? QStringLiteral("yskgl") : QStringLiteral("yfkgl");
    // One menu entry does two jobs: it starts layout editing, or saves the layout while
    // gGridLayoutEdit is "1". The action captures the state seen when the menu was built, so it
    // does what its caption says.
    const bool editing = gGridLayoutEdit == QLatin1String("1");
    menu.addAction(editing ? QStringLiteral("保存当前列表布局(&B)") : QStringLiteral("定义列表布局(&B)"), this,
                   guardedSlot([this, editing, layout] {
                       if (editing)
                           saveGridLayout(layout, *cxGrid1View);
                       else
                           showGridMsg(*cxGrid1View);
                   }));
    menu.exec(pos);
}

// ---- TF_Yskgl_Js ------------------------------------------------------------------

TF_Yskgl_Js::TF_Yskgl_Js(bool customer, const QString& name, const QString& pickedSn, const QDate& from,
                         QWidget* parent)
    : QDialog(parent), m_side(partySide(customer)), m_name(name), m_pickedSn(pickedSn), m_from(from)
{
    const QString d = due(m_side);
    setObjectName(customer ? QStringLiteral("TF_Yskgl_Js") : QStringLiteral("TF_Yfkgl_Js"));
    setWindowTitle(QStringLiteral("重新计算") + d + QStringLiteral("款"));
    auto* v = new QVBoxLayout(this);
    auto* row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(m_side.noun + QStringLiteral("名称："), this));
    // An empty name stands for all parties, and btnSaveClick then recomputes without limiting to
    // one.
    auto* lblName = new QLabel(name.isEmpty() ? QStringLiteral("所有") + m_side.noun : name, this);
    lblName->setObjectName(QStringLiteral("ghsname"));
    row1->addWidget(lblName, 1);
    v->addLayout(row1);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(new QLabel(QStringLiteral("开始计算日期："), this));
    auto* lblDate = new QLabel(from.toString(QStringLiteral("yyyy-MM-dd")), this);
    lblDate->setObjectName(QStringLiteral("ksrq"));
    row2->addWidget(lblDate, 1);
    v->addLayout(row2);
    auto* box = new QGroupBox(QStringLiteral("重新计算") + d + QStringLiteral("款说明"), this);
    auto* bv = new QVBoxLayout(box);
    // Both words go in through a single arg call: %1 is 应收 or 应付 and %2 is 已收 or 已付, and each
    // place that repeats a marker gets the same word.
    auto* text = new QLabel(QStringLiteral("说明：通常情况下不需要重新计算%1款，由于未知原因出现期末%1金\n"
                                           "额与期初%1、本期%1、本期%2之间的计算值不一致时，可以\n"
                                           "使用本功能重新计算期末%1金额。\n"
                                           "此功能只用于期末%1金额与期初%1、本期%1、本期%2之间\n"
                                           "的计算值不一致的情况。")
                                .arg(d, paid(m_side)),
                            box);
    bv->addWidget(text);
    v->addWidget(box);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnSave = doc::docButton(this, "btnSave", QStringLiteral("确定(F5)"));
    btnExit = doc::docButton(this, "btnExit", QStringLiteral("退出(Esc)"));
    buttons->addWidget(btnSave);
    buttons->addWidget(btnExit);
    v->addLayout(buttons);
    connect(btnSave, &QPushButton::clicked, this, guardedSlot([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Yskgl_Js::btnSaveClick()
{
    // A name typed without a pick names nobody: refused before anything is asked.
    if (!m_name.isEmpty() && m_pickedSn.isEmpty()) {
        showMsg(m_side.refusal);
        // The dialog closes as accepted on every path: refused, declined, failed or finished.
        // Callers must therefore ask done() and not the dialog's result.
        accept();
        return;
    }
    const QString question = QStringLiteral("重新计算可能会修改期末") + due(m_side) +
                             QStringLiteral("金额，\r\n\r\n并且不可恢复。现在是否重新计算？");
    if (prompt().question(kCaptionRemind, question)) {
        // The second argument says whether to limit the work to one party; the check above ensures
        // that a party was picked in that case. m_done is set only when the call reports success,
        // so a failed recompute triggers no new search.
        if (recomputeBalances(m_side, !m_name.isEmpty(), m_pickedSn, m_from.toString(QStringLiteral("yyyy-MM-dd")))) {
            m_done = true;
            gOpenMode = QStringLiteral("1");
            showMsg(QStringLiteral("重新计算完成！"));
        }
    }
    accept();
}

void TF_Yskgl_Js::keyPressEvent(QKeyEvent* e)
{
    // F5 works like the save button and is guarded in the same way. Other keys go to QDialog,
    // which turns Esc into reject and leaves done() false.
    if (e->key() == Qt::Key_F5) {
        guarded([this] { btnSaveClick(); });
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko::fin
