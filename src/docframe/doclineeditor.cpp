/*
 * Builds and runs the dialog that edits one document line, shaped by a DocKind. The constructor
 * creates the widgets, and FormActivate loads the goods, history, quotes and rights when the
 * dialog is shown. The figures live in m_ed: typing in a number box passes the value to one of its
 * rules, and showValues then writes the results back to the other boxes. m_guard is raised while
 * code changes the widgets, so that their signals are not taken for user input. btnOKClick checks
 * the texts, hands the line to m_ed.ok() and closes the dialog only when no refusal comes back.
 */
#include "docframe/doclineeditor.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "docframe/doclists.h"
#include "docframe/docui.h"
#include "docframe/pricerules.h"
#include "docframe/stockpicker.h"
#include "platform/grid.h"
#include "platform/numberedit.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

// A figure the rules computed is shown whole, even longer than the box takes
// typed (the save refuses it beyond the bound): cut, it would read as another.
void showFigure(QLineEdit* e, double v)
{
    const QString text = numText(v);
    // QLineEdit cuts setText at maxLength, so the limit has to grow first: a 12-character figure
    // for a box built with 9 raises its limit to 12. The limit is not lowered again afterwards.
    if (text.size() > e->maxLength())
        e->setMaxLength(int(text.size()));
    e->setText(text);
}

} // namespace

// ---- DocLineEditor ------------------------------------------------------------------

DocLineEditor::~DocLineEditor() { takeDownChildWidgets(this); }

// Some widgets exist only for some kinds: lzhj needs editorDiscounted, tlsj needs retailPrice and
// quotesGrid needs quotes. Later code tests these pointers before use, and new code must do the
// same.
DocLineEditor::DocLineEditor(const DocKind& kind, QWidget* parent) : QDialog(parent), m_kind(kind), m_ed(kind)
{
    setWindowTitle(kind.editorCaption);
    setFormFont(this);
    resize(760, 560);
    auto* v = new QVBoxLayout(this);
    auto* info = new QGridLayout;
    auto mk = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    gsn = mk("gsn");
    gname = mk("gname");
    ggname = mk("ggname");
    dwname = mk("dwname");
    gkc = mk("gkc");
    gscjj = mk("gscjj");
    info->addWidget(label(this, QStringLiteral("商品编号：")), 0, 0);
    info->addWidget(gsn, 0, 1);
    info->addWidget(label(this, QStringLiteral("商品名称：")), 0, 2);
    info->addWidget(gname, 0, 3);
    info->addWidget(label(this, QStringLiteral("规格型号：")), 1, 0);
    info->addWidget(ggname, 1, 1);
    info->addWidget(label(this, QStringLiteral("单位：")), 1, 2);
    info->addWidget(dwname, 1, 3);
    gsccs = mk("gsccs");
    colorname = mk("colorname");
    gbz = mk("gbz");
    lcolor = label(this, QStringLiteral("颜色："));
    info->addWidget(label(this, QStringLiteral("生产厂商：")), 2, 0);
    info->addWidget(gsccs, 2, 1);
    info->addWidget(lcolor, 2, 2);
    info->addWidget(colorname, 2, 3);
    info->addWidget(label(this, QStringLiteral("当前库存：")), 3, 0);
    info->addWidget(gkc, 3, 1);
    // The latest purchase price: purchase kinds show it; a kind that names no caption shows none.
    const QString lastPrice = m_kind.text("lastPrice", QStringLiteral("上次进价："));
    if (!lastPrice.isEmpty()) {
        info->addWidget(label(this, lastPrice), 3, 2);
        info->addWidget(gscjj, 3, 3);
    } else {
        // The label is a child of the dialog but sits in no layout here, so unless hidden it would
        // appear at the dialog's top left corner. FormActivate still sets its text for every kind.
        gscjj->hide();
    }
    info->addWidget(label(this, QStringLiteral("备注：")), 4, 0);
    info->addWidget(gbz, 4, 1, 1, 3);
    v->addLayout(info);

    auto* form = new QGridLayout;
    // maxLen bounds what the user can type; showFigure may widen it for a computed figure.
    auto edit = [this](const char* name, int maxLen) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(maxLen);
        return e;
    };
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    tgpjjj = edit("tgpjjj", 9);
    ttax = edit("ttax", 9);
    ttaxdj = edit("ttaxdj", 9);
    tdzl = edit("tdzl", 6);
    tsl = edit("tsl", 9);
    tzje = edit("tzje", 14);
    tnote = edit("tnote", 64);
    int r = 0;
    // Caption and hint are remembered under their widget in m_rowLabels, which is how
    // setRowVisible later hides the whole row. A widget added to the form without this helper
    // would leave its caption standing when hidden.
    auto row = [&](const QString& text, QWidget* w, const QString& tail = {}) {
        QLabel* caption = label(this, text);
        form->addWidget(caption, r, 0, Qt::AlignRight);
        form->addWidget(w, r, 1);
        m_rowLabels[w] << caption;
        if (!tail.isEmpty()) {
            QLabel* hint = label(this, tail);
            form->addWidget(hint, r, 2);
            m_rowLabels[w] << hint;
        }
        ++r;
    };
    row(QStringLiteral("单位："), comDw);
    row(m_kind.text("editorPrice", QStringLiteral("参考进价：")), tgpjjj);
    row(QStringLiteral("税率："), ttax, QStringLiteral("%"));
    row(QStringLiteral("含税单价："), ttaxdj);
    row(QStringLiteral("打折率："), tdzl, QStringLiteral("1为不打折,0.8为打8折"));
    if (m_kind.editorDiscounted) {
        lzhj = new QLabel(this);
        lzhj->setObjectName(QStringLiteral("lzhj"));
        row(QStringLiteral("折后价："), lzhj);
    }
    row(QStringLiteral("数量："), tsl);
    row(QStringLiteral("总计："), tzje);
    // retailPrice is a callable, and its presence decides whether the box exists. The box is
    // disabled because showValues fills it from that call and nothing reads it back.
    if (m_kind.retailPrice) {
        tlsj = edit("tlsj", 9);
        tlsj->setEnabled(false);
        tlsj->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        row(QStringLiteral("零售价："), tlsj);
    }
    row(QStringLiteral("备注："), tnote);
    v->addLayout(form);

    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    // Unlike quotesGrid, the history grid is created for every kind, even when its tab is hidden,
    // so FormActivate uses it without a null test.
    historyGrid = new Grid(tabs);
    m_historyModel = new DataSetModel(m_history, this);
    // A kind may borrow the history of another kind. FormActivate and takeHistoryRow make the same
    // choice, and all three must agree, or the captions, the query and the picked fields would
    // name different columns.
    const DocKind& hk = kind.historyKind ? *kind.historyKind : kind;
    m_historyModel->setCaptions({{hk.hDate, m_kind.text("historyDate", QStringLiteral("供货日期"))},
                                 {"gl_djh", "单据号"},
                                 {hk.col("dj"), m_kind.text("historyPrice", QStringLiteral("采购单价"))},
                                 {hk.col("sl"), "数量"},
                                 {hk.col("zje"), "总金额"}});
    historyGrid->setModel(m_historyModel);
    tabs->addTab(historyGrid, m_kind.text("history", QStringLiteral("该商品进货记录")));
    // A kind that names no history has none.
    tabs->setTabVisible(0, !m_kind.text("history", QStringLiteral("该商品进货记录")).isEmpty());
    if (!kind.quotes.isEmpty()) {
        quotesGrid = new Grid(tabs);
        quotesGrid->setObjectName(QStringLiteral("quotesGrid"));
        m_quotesModel = new DataSetModel(m_quotes, this);
        m_quotesModel->setCaptions(kind.quotes.columns);
        quotesGrid->setModel(m_quotesModel);
        tabs->addTab(quotesGrid, kind.quotes.caption);
        connect(quotesGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int r) {
                    // A quote gives only its price and leaves unit and quantity alone, unlike a
                    // history row. Nothing is taken when the kind names no price field or the user
                    // may not see prices.
                    if (m_kind.quotes.priceField.isEmpty() || r < 0 || r >= m_quotes.rowCount() ||
                        !seesPrices(m_kind))
                        return;
                    m_ed.setPrice(m_quotes.numberAt(r, m_kind.quotes.priceField));
                    showValues();
                }));
    }
    connect(historyGrid, &Grid::rowDoubleClicked, this, guardedSlot([this](int r) { takeHistoryRow(r); }));
    v->addWidget(tabs, 1);
    // Without a history or quotes the editor is the fields alone.
    const bool noTabs = m_kind.text("history", QStringLiteral("该商品进货记录")).isEmpty() && !quotesGrid;
    if (noTabs) {
        tabs->hide();
        v->addStretch();
    }

    auto* bh = new QHBoxLayout;
    btnPic = button(this, "btnPic", QStringLiteral("查看图片(F4)"));
    btnOK = button(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = button(this, "btnCancel", QStringLiteral("退出(Esc)"));
    bh->addWidget(btnPic);
    bh->addStretch();
    bh->addWidget(btnOK);
    bh->addWidget(btnCancel);
    v->addLayout(bh);
    // Done after the button row is added, so that the size hint counts it. The width stays 760 and
    // only the height shrinks.
    if (noTabs)
        resize(760, sizeHint().height());

    // tlsj is null for kinds without a retail price.
    for (QLineEdit* e : {tgpjjj, ttaxdj, tzje, tlsj})
        if (e)
            setJeEdit(e);
    setSlEdit(tsl);
    // The minus key cannot be typed into the quantity.
    setPlainNumberEdit(tsl, 0, 1e12, 8);
    // Rate and discount take any plain number their length allows.
    for (QLineEdit* e : {ttax, tdzl})
        setPlainNumberEdit(e, -1e15, 1e15, 15);

    // Ties a box to its rule. textEdited fires for user edits only, not for setText. The edited
    // box is passed to showValues as the exception, because rewriting it on each key would disturb
    // half-typed text, such as the dot of "1." on the way to "1.5".
    auto typed = [this](QLineEdit* e, auto rule) {
        connect(e, &QLineEdit::textEdited, this, [this, e, rule] {
            if (m_guard)
                return;
            guarded([&] {
                rule(textNum(e->text()));
                showValues(e);
            });
        });
    };
    typed(tgpjjj, [this](double x) { m_ed.setPrice(x); });
    typed(ttax, [this](double x) { m_ed.setTax(x); });
    typed(tsl, [this](double x) { m_ed.setQuantity(x); });
    typed(tdzl, [this](double x) { m_ed.setDiscount(x); });
    // Tax price and total follow from the other figures, so they go through the type... rules
    // instead of a plain setter.
    typed(ttaxdj, [this](double x) { m_ed.typeTaxPrice(x); });
    typed(tzje, [this](double x) { m_ed.typeTotal(x); });
    // currentTextChanged fires for changes made by code too, so the guard test matters here:
    // without it, filling the list would call setUnit as if the user had chosen a unit.
    connect(comDw, &QComboBox::currentTextChanged, this, [this](const QString& u) {
        if (m_guard)
            return;
        guarded([&] {
            m_ed.setUnit(u);
            showValues();
        });
    });
    connect(btnOK, &QPushButton::clicked, this, slot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The picture name travels in the global gFileSn, "A12" becoming "A12.jpg". It is cleared once
    // openForm returns, so the form has to read it before then.
    connect(btnPic, &QPushButton::clicked, this, slot([this] {
                gFileSn = m_ed.goods() + QStringLiteral(".jpg");
                openForm(QStringLiteral("TF_Spxxgl_Pic2"), this, QStringLiteral("图片查看"));
                gFileSn.clear();
            }));
}

void DocLineEditor::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Reloading on those would throw away what the user has typed.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

// Expects gPickedSn, gOpenMode and gDjMode to be set by whoever opens the dialog. It first finds
// the mode, line id, ckSn and party, then loads m_ed, and only then fills the widgets from it.
void DocLineEditor::FormActivate()
{
    EditorMode mode = EditorMode::New;
    // An open mode that does not fit the kind's tag is treated as Add.
    if (!editorModeFromTag(m_kind.tag, gOpenMode, mode))
        mode = EditorMode::Add;
    // Stays 0 unless the mode names an existing line and its source has one.
    qint64 id = 0;
    QString ckSn, ghsSn;
    if (DocHost* w = host()) {
        ckSn = w->servedEntry().header.ckSn;
        ghsSn = w->servedEntry().header.partySn;
        if (mode == EditorMode::Line && !w->servedEntry().lines().isEmpty())
            id = w->servedEntry().lines().value(QStringLiteral("id")).toLongLong();
        // The pending document's own lines, and the picker's rows staged for it.
        m_ed.header = nullptr;
        // In both cases ckSn and party come from the saved document and replace those of the
        // served entry. m_ed.header points at a member, since a local would be gone when ok() runs
        // later.
        if (mode == EditorMode::ModiPending || gDjMode == m_kind.tag + QStringLiteral("sh")) {
            m_pendingHeader = savedHeader(m_kind, w->pendingDjh());
            ckSn = m_pendingHeader.ckSn;
            ghsSn = m_pendingHeader.partySn;
            m_ed.header = &m_pendingHeader;
        }
        if (mode == EditorMode::ModiPending) {
            id = w->pendingLineId();
            m_ed.pendingDjh = w->pendingDjh();
        }
    }
    if (mode == EditorMode::Modi) {
        // The staged row the picker that opened the editor stands on.
        if (StagingHost* p = hostOf<StagingHost>(this); p && !p->staging().rows().isEmpty())
            id = p->staging().rows().value(QStringLiteral("id")).toLongLong();
    }
    // Held while comDw is filled and positioned; its change signal would otherwise call setUnit
    // over the unit just loaded.
    m_guard = true;
    m_ed.ckSn = ckSn;
    DocHost* win = host();
    m_ed.load(mode, gPickedSn, id, win ? &win->servedEntry() : nullptr);
    fillComDw(comDw, gPickedSn);
    // findText gives -1 for a unit not in the list, which would leave the box blank; qMax turns it
    // into 0, the first entry.
    comDw->setCurrentIndex(qMax(0, comDw->findText(m_ed.unit)));
    m_guard = false;
    // If the goods is not found, the labels below are blanked, so nothing remains from an earlier
    // showing.
    const DataSet g = openQuerySelect(QStringLiteral("select * from jxc_goods where g_sn=?"), {gPickedSn});
    gsn->setText(gPickedSn);
    gname->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("g_name")));
    ggname->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("gg_name")));
    gsccs->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("g_sccs")));
    colorname->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("color_name")));
    gbz->setText(g.isEmpty() ? QString() : g.text(QStringLiteral("g_bz")));
    colorname->setVisible(isParaOn(gCsCs026));
    lcolor->setVisible(isParaOn(gCsCs026));
    dwname->setText(m_ed.unit);
    gkc->setText(getKcSl(ckSn, gPickedSn));
    // A goods never bought has no latest price: shown as 0.
    gscjj->setText(gCsHbfh + numText(g.isEmpty() ? 0.0 : g.number(QStringLiteral("g_scjj"))) + QStringLiteral("元"));
    const bool bySupplier = m_kind.historyByParty ? m_kind.historyByParty()
                                                  : gCsEmploy != QLatin1String("0") && gCsEmploy != QLatin1String("False");
    const DocKind& hk = m_kind.historyKind ? *m_kind.historyKind : m_kind;
    // The eight-argument arg() fills %1 to %8 in one pass and the second call fills %9, the row
    // limit. Names come from hk, while goods and party are bound values. The party condition
    // stands after g_sn=?, so the goods must stay first in the parameters.
    m_history.open(QStringLiteral("select b.%1,a.gl_djh,a.%2,a.%3,a.%4 from %5 a,%6 b where a.gl_djh=b.gl_djh and "
                                  "b.%7=1 and a.g_sn=?%8 order by a.gl_djh desc,a.id desc limit %9")
                       .arg(hk.hDate, hk.col("dj"), hk.col("sl"), hk.col("zje"), hk.lineTable, hk.headTable,
                            hk.hStatus,
                            bySupplier ? QStringLiteral(" and b.") + hk.partyCol + QStringLiteral("=?") : QString())
                       .arg(m_kind.historyRows),
                   bySupplier ? SqlParams{gPickedSn, ghsSn} : SqlParams{gPickedSn});
    const bool cost = seesPrices(m_kind);
    setJeColumn(historyGrid, hk.col("dj"));
    setJeColumn(historyGrid, hk.col("zje"));
    setSlColumn(historyGrid, hk.col("sl"));
    setSlFooter(historyGrid, hk.col("sl"));
    // The total is hidden along with the price, because a total of 300 beside a quantity of 6
    // would reveal the price of 50.
    historyGrid->setColumnVisible(hk.col("dj"), cost);
    historyGrid->setColumnVisible(hk.col("zje"), cost);
    if (historyGrid->autoColumnWidth())
        historyGrid->fitColumns();
    setRowVisible(tgpjjj, cost);
    setRowVisible(tzje, cost);
    // Kinds whose lines carry no tax or discount never show them.
    const bool tax = m_kind.hasLineField("tax") && checkPriceRight(gCsHs, m_kind.priceRight);
    // The tax rate and the tax price share one switch, so they appear or vanish together.
    setRowVisible(ttax, tax);
    setRowVisible(ttaxdj, tax);
    setRowVisible(tdzl, m_kind.hasLineField("dzl") && checkPriceRight(gCsJhzk, m_kind.priceRight));
    if (quotesGrid) {
        QString sql;
        SqlParams params;
        m_kind.quotes.query(gPickedSn, ghsSn, sql, params);
        m_quotes.open(sql, params);
        const EditorQuotes& q = m_kind.quotes;
        // A kind may decide for itself who sees quote prices; otherwise the rule for the other
        // prices applies.
        const bool prices = q.pricesSeen ? q.pricesSeen() : cost;
        QStringList shown;
        for (const auto& [f, c] : q.columns)
            if (prices || !q.priceColumns.contains(f))
                shown << f;
        // Query fields that have no caption in q.columns are hidden as well. Case is ignored in
        // matching the names.
        for (const QString& f : quotesGrid->fields())
            quotesGrid->setColumnVisible(f, shown.contains(f, Qt::CaseInsensitive));
        for (const QString& f : q.priceColumns)
            setJeColumn(quotesGrid, f);
        if (!q.quantityField.isEmpty()) {
            setSlColumn(quotesGrid, q.quantityField);
            setSlFooter(quotesGrid, q.quantityField);
        }
        // The formats came after the rows: widths fitted to the raw numbers would clip the formatted ones.
        if (quotesGrid->autoColumnWidth())
            quotesGrid->fitColumns();
        const int at = tabs->indexOf(quotesGrid);
        tabs->setTabVisible(at, q.alwaysShown || !m_quotes.isEmpty());
        // Optional quotes come to the front when they have rows. Quotes that are always shown
        // leave the first tab in front.
        tabs->setCurrentIndex(q.alwaysShown || m_quotes.isEmpty() ? 0 : at);
    }
    if (tlsj)
        setRowVisible(tlsj, isParaOn(gCsLsj));
    if (lzhj)
        setRowVisible(lzhj, m_kind.hasLineField("dzl") && checkPriceRight(gCsJhzk, m_kind.priceRight));
    // This stops only the user's choice of unit; takeHistoryRow can still switch the box by code.
    comDw->setEnabled(isParaOn(gCsFzdw));
    showValues();
    // Selecting must follow showValues, since setText drops a selection. The first digit typed
    // then replaces the loaded quantity.
    tsl->setFocus();
    tsl->selectAll();
}

// Only the display changes: showValues still fills a hidden box and btnOKClick still checks its
// text.
void DocLineEditor::setRowVisible(QWidget* edit, bool on)
{
    edit->setVisible(on);
    for (QWidget* l : m_rowLabels.value(edit))
        l->setVisible(on);
}

// Copies the figures of m_ed to the boxes, leaving out the one being typed in. The guard is always
// down on return, even if the caller had raised it, so a caller that needs it further must raise
// it again.
void DocLineEditor::showValues(QLineEdit* except)
{
    m_guard = true;
    const QList<QPair<QLineEdit*, double>> vals = {{tgpjjj, m_ed.P}, {ttax, m_ed.T}, {ttaxdj, m_ed.TP},
                                                   {tdzl, m_ed.D},   {tsl, m_ed.Q},  {tzje, m_ed.Z}};
    for (const auto& [e, x] : vals)
        if (e != except)
            showFigure(e, x);
    if (except == nullptr)
        tnote->setText(m_ed.note);
    // The discount is a factor, not a percentage: a price of 50 with 0.8 shows 40. Tax is not
    // included.
    if (lzhj)
        lzhj->setText(numText(m_ed.P * m_ed.D));
    // Asked again at every refresh, so the retail price follows a change of unit; it also means
    // one call per typed key.
    if (tlsj)
        tlsj->setText(numText(m_kind.retailPrice(m_ed.goods(), m_ed.unit)));
    m_guard = false;
}

// Takes price and quantity from a past line. Does nothing when the kind forbids picking, the row
// is out of range or the user may not see prices.
void DocLineEditor::takeHistoryRow(int r)
{
    if (m_kind.historyPick == HistoryPick::Nothing || r < 0 || r >= m_history.rowCount() || !seesPrices(m_kind))
        return;
    const DocKind& hk = m_kind.historyKind ? *m_kind.historyKind : m_kind;
    const double price = m_history.numberAt(r, hk.col("dj"));
    const double qty = m_history.numberAt(r, hk.col("sl"));
    m_guard = true;
    // The row's figures are taken in the base unit. The guard silences the box's signal, so
    // setUnit is called by hand, and before the price and quantity, so that nothing it does to
    // them can outlast the row's own values.
    comDw->setCurrentIndex(qMax(0, comDw->findText(m_ed.baseUnit)));
    m_guard = false;
    m_ed.setUnit(m_ed.baseUnit);
    // Cleared before the price is set, so a rate left from earlier input does not apply to the
    // price taken.
    if (m_kind.historyPick == HistoryPick::PriceAndQuantityUntaxed)
        m_ed.setTax(0);
    m_ed.setPrice(price);
    m_ed.setQuantity(qty);
    showValues();
}

void DocLineEditor::btnOKClick()
{
    // A typed text that is no number reads 0 while typing; here it is refused.
    // The tax price and the total follow the others, so only their own
    // figures are judged (ok() tells a total beyond the bound).
    for (QLineEdit* e : {tgpjjj, ttax, tsl, tdzl, ttaxdj, tzje})
        if (double v = 0; e && !((e == ttaxdj || e == tzje) ? parseNumberText(e->text(), v)
                                                             : parseAmountText(e->text(), v))) {
            // Stops at the first box that fails and leads the user to it; m_ed.ok() has not run
            // yet and the dialog stays open.
            prompt().information(kCaptionSystem, amountRangeRefusal());
            e->setFocus();
            return;
        }
    m_ed.note = tnote->text();
    DocHost* w = host();
    // Has to come before ok(), which is handed the served entry.
    if (w)
        w->readHeader();
    // An empty text means the line was accepted. kEditorKeepOpen keeps the dialog open without a
    // message, and other texts are shown to the user as the reason.
    const QString refusal = m_ed.ok(w ? &w->servedEntry() : nullptr);
    if (!refusal.isEmpty()) {
        if (refusal != kEditorKeepOpen)
            prompt().information(kCaptionSystem, refusal);
        return;
    }
    // Reached only after ok() accepted the line, so the host's grid is refreshed before the dialog
    // closes.
    if (w)
        w->openGridViewData();
    accept();
}

// Enter moves to the next field; left to QDialog it could press the default button instead. F4
// goes through click(), so a disabled picture button ignores it, while F5 calls the handler
// directly. Keys not listed go on to QDialog.
void DocLineEditor::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: focusNextChild(); return;
        case Qt::Key_F5: btnOKClick(); return;
        case Qt::Key_F4: btnPic->click(); return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

} // namespace velko::doc
