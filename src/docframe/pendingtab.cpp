/*
 * Shows the documents awaiting approval above the lines of the selected one, and lets the user
 * edit, delete, approve, print and export them. A search reloads the upper list, keeps the
 * selected number if it is still there and then reloads the lines through setShspList. Changes are
 * written to the database first, after which the lists are read again, so the grids show stored
 * values. The line dialogs and the header form get their context from global variables set just
 * before they open. Button states set on activation also gate the context menus, while delete and
 * approve ask for their right once more when used.
 */
#include "docframe/pendingtab.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/rights.h"
#include "docframe/docgrids.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/docentry.h"
#include "docframe/dochost.h"
#include "docframe/editablemodel.h"
#include "docframe/partypane.h"
#include "docframe/pricerules.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

// 删除单据 and 删除商品 go by one right, asked of the books at the moment; a
// refusal turns both buttons off.
bool deleteRightStillHeld(const DocKind& k, const QString& what, QPushButton* deleDoc, QPushButton* deleLine)
{
    // A right number of 0 means the kind does not restrict deletion, so nothing is asked. Both
    // buttons go off together because they depend on the same right.
    if (k.rightDelete == 0 || rightStillHeld(k.rightGroup, k.rightDelete, what))
        return true;
    deleDoc->setEnabled(false);
    deleLine->setEnabled(false);
    return false;
}

// While a dialog adds or edits a pending document's lines, the party global
// names that document's party, so prices are the ones of its party.
class PartyScope {
public:
    // Takes the kind's pointer to its party global; a null pointer means the kind has none and
    // both constructor and destructor do nothing. The old value is kept here and put back by the
    // destructor, so the scope must enclose the openForm call and end before anything that needs
    // the former party.
    PartyScope(const DocKind& k, const QString& djh) : m_global(k.partyGlobal)
    {
        if (!m_global)
            return;
        m_keep = *m_global;
        *m_global = savedHeader(k, djh).partySn;
    }
    ~PartyScope()
    {
        if (m_global)
            *m_global = m_keep;
    }
    // A copy would restore the kept value a second time, perhaps over a newer one.
    PartyScope(const PartyScope&) = delete;
    PartyScope& operator=(const PartyScope&) = delete;

private:
    QString* m_global;
    QString m_keep;
};

} // namespace

// ---- PendingTab ------------------------------------------------------------------------

PendingTab::PendingTab(DocHost& window, QWidget* parent)
    : QWidget(parent), m_host(window), m_w(*window.hostWindow()), m_kind(window.kind())
{
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(label(this, partyNoun(m_kind) + QStringLiteral("名称：")));
    tGhsName = new QLineEdit(this);
    tGhsName->setObjectName(QStringLiteral("tGhsName"));
    tGhsName->setMinimumWidth(160);
    installKeyFilter(tGhsName);
    top->addWidget(tGhsName);
    btnSearchGhs = docButton(this, "btnSearchGhs", QStringLiteral("…"));
    btnSearchGhs->setFixedWidth(32);
    top->addWidget(btnSearchGhs);
    top->addSpacing(12);
    top->addWidget(label(this, QStringLiteral("日期排列：")));
    comSort = new QComboBox(this);
    comSort->setObjectName(QStringLiteral("comSort"));
    comSort->addItems({QStringLiteral("顺序"), QStringLiteral("倒序")});
    top->addWidget(comSort);
    top->addSpacing(12);
    top->addWidget(label(this, QStringLiteral("请输入单据相关信息进行查询：")));
    tchkKey = new QLineEdit(this);
    tchkKey->setObjectName(QStringLiteral("tchkKey"));
    installKeyFilter(tchkKey);
    top->addWidget(tchkKey, 1);
    btnSearch2 = docButton(this, "btnSearch2", QStringLiteral("查询(F2)"));
    top->addWidget(btnSearch2);
    v->addLayout(top);
    RzPanel_Ghs2 = new PartyPane(m_kind, this);
    v->addWidget(RzPanel_Ghs2);

    auto* split = new QSplitter(Qt::Vertical, this);
    m_shdjModel = new DataSetModel(m_shdj, this);
    cxGrid2View = makeGrid(split, "cxGrid2View", m_shdjModel);
    auto* linesBox = new QWidget(split);
    auto* lv = new QVBoxLayout(linesBox);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* lh = new QHBoxLayout;
    lh->addWidget(label(linesBox, m_kind.partyLabel));
    ghsname = new QLabel(linesBox);
    ghsname->setObjectName(QStringLiteral("ghsname"));
    lh->addWidget(ghsname, 1);
    btnAdd = docButton(linesBox, "btnAdd", QStringLiteral("新增商品"));
    btnTab2Modi = docButton(linesBox, "btnTab2Modi", QStringLiteral("修改商品"));
    btnDele = docButton(linesBox, "btnDele", QStringLiteral("删除商品"));
    for (QPushButton* b : {btnAdd, btnTab2Modi, btnDele})
        lh->addWidget(b);
    lv->addLayout(lh);
    // Typed cells do not stay in the model alone: it hands the line id, column and text to
    // writeCell, whose false means nothing was stored.
    m_shspModel = new EditableDataSetModel(
        m_shsp, [this](qint64 id, const QString& f, const QString& t) { return writeCell(id, f, t); }, this);
    cxGrid3View = makeGrid(linesBox, "cxGrid3View", m_shspModel);
    lv->addWidget(cxGrid3View, 1);
    split->addWidget(cxGrid2View);
    split->addWidget(linesBox);
    v->addWidget(split, 1);

    auto* bottom = new QHBoxLayout;
    // The last two characters of the caption name the sort of document in the note, followed by
    // "单".
    auto* note = new QLabel(QStringLiteral("说明：“待审核”的") + m_kind.caption.right(2) +
                                QStringLiteral("单只有变成“已审核”状态后，\n才能使库存量、账务等信息发生变化。“已审核”状态\n"
                                               "的单据不允许再修改，“待审核”的允许修改。"),
                            this);
    bottom->addWidget(note);
    bottom->addStretch();
    btn_ChaKan = docButton(this, "btn_ChaKan", QStringLiteral("查看单据"));
    btn_Dele = docButton(this, "btn_Dele", QStringLiteral("删除单据"));
    btn_Prin = docButton(this, "btn_Prin", QStringLiteral("打印"));
    btn_Lxdy = docButton(this, "btn_Lxdy", QStringLiteral("连续打印"));
    btn_Check = docButton(this, "btn_Check", QStringLiteral("审核全部"));
    btn_Export = docButton(this, "btn_Export", QStringLiteral("导出"));
    btn_Date = docButton(this, "btn_Date", m_kind.text("btnDate", QStringLiteral("修改")));
    btn_Exit = docButton(this, "btn_Exit", QStringLiteral("退出"));
    for (QPushButton* b : {btn_ChaKan, btn_Dele, btn_Prin, btn_Lxdy, btn_Check, btn_Export, btn_Date, btn_Exit})
        bottom->addWidget(b);
    btn_Prin->setVisible(!m_kind.listTemplates.isEmpty());
    v->addLayout(bottom);

    // Connections come after all widgets are built and filled. Adding the items to comSort already
    // changes its index, which would otherwise start a search before the grids exist. textEdited
    // reports typing only, so the setText calls below do not bring the party pane back up.
    connect(tGhsName, &QLineEdit::textEdited, this, guardedSlot([this] { RzPanel_Ghs2->filter(tGhsName->text()); }));
    connect(tGhsName, &QLineEdit::returnPressed, this, guardedSlot([this] { btnSearch2Click(); }));
    connect(btnSearchGhs, &QPushButton::clicked, this, guardedSlot([this] { RzPanel_Ghs2->open(); }));
    connect(RzPanel_Ghs2, &PartyPane::picked, this, guardedSlot([this](const QString& n) {
                tGhsName->setText(n);
                btnSearch2Click();
            }));
    // The "all" text is written into the edit and passed on as the party key, just as a picked
    // name is.
    connect(RzPanel_Ghs2, &PartyPane::allChosen, this, guardedSlot([this] {
                tGhsName->setText(m_kind.partyAllText);
                btnSearch2Click();
            }));
    connect(comSort, &QComboBox::currentIndexChanged, this, guardedSlot([this] { btnSearch2Click(); }));
    connect(tchkKey, &QLineEdit::returnPressed, this, guardedSlot([this] { btnSearch2Click(); }));
    connect(btnSearch2, &QPushButton::clicked, this, guardedSlot([this] { btnSearch2Click(); }));
    // Moving through the upper list reloads the lines below, so the line buttons and the party
    // label follow the selected document.
    connect(cxGrid2View, &Grid::currentRowChanged, this, guardedSlot([this] { setShspList(); }));
    connect(cxGrid2View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btn_ChaKanClick(); }));
    connect(cxGrid3View, &Grid::currentRowChanged, this, [this](int r) { m_shsp.moveTo(r); });
    connect(cxGrid3View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnTab2ModiClick(); }));
    // The position of a scroll area's context menu request is relative to its viewport, so it is
    // mapped from there. These slots are not guarded themselves because the menu methods guard the
    // chosen action.
    connect(cxGrid2View->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { showListMenu(cxGrid2View->view()->viewport()->mapToGlobal(p)); });
    connect(cxGrid3View->view(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { showLinesMenu(cxGrid3View->view()->viewport()->mapToGlobal(p)); });
    connect(btnAdd, &QPushButton::clicked, this, guardedSlot([this] { btnAddClick(); }));
    connect(btnTab2Modi, &QPushButton::clicked, this, guardedSlot([this] { btnTab2ModiClick(); }));
    connect(btnDele, &QPushButton::clicked, this, guardedSlot([this] { btnDeleClick(); }));
    connect(btn_ChaKan, &QPushButton::clicked, this, guardedSlot([this] { btn_ChaKanClick(); }));
    connect(btn_Dele, &QPushButton::clicked, this, guardedSlot([this] { btn_DeleClick(); }));
    connect(btn_Prin, &QPushButton::clicked, this, guardedSlot([this] { btn_PrinClick(); }));
    connect(btn_Lxdy, &QPushButton::clicked, this, guardedSlot([this] { btn_LxdyClick(); }));
    connect(btn_Check, &QPushButton::clicked, this, guardedSlot([this] { btn_CheckClick(); }));
    connect(btn_Export, &QPushButton::clicked, this, guardedSlot([this] { btn_ExportClick(); }));
    connect(btn_Date, &QPushButton::clicked, this, guardedSlot([this] { btn_DateClick(); }));
    // Closes the whole document window, not just this tab.
    connect(btn_Exit, &QPushButton::clicked, &m_w, &QWidget::close);
}

PendingTab::~PendingTab()
{
    // The grids read the datasets, which die before the child widgets.
    delete cxGrid2View;
    delete cxGrid3View;
    cxGrid2View = cxGrid3View = nullptr;
}

void PendingTab::activate()
{
    // The edits are emptied before the search at the end, so each activation starts from an
    // unfiltered list; the sort order stays as it was. The button states must also be set before
    // that search, because setShspList copies the delete button's state to the line delete button.
    RzPanel_Ghs2->hide();
    tchkKey->clear();
    tGhsName->clear();
    btn_Check->setEnabled(checkRight(m_kind.rightGroup, m_kind.rightCheck));
    btn_Dele->setEnabled(m_kind.rightDelete == 0 || checkRight(m_kind.rightGroup, m_kind.rightDelete));
    btn_Prin->setEnabled(gCanSeeCbj);
    // Needs a form to open as well as permission, which comes either from the global right or from
    // a kind that leaves header changes free.
    btn_Date->setEnabled((gCanModiDjrq || m_kind.headerChangeFree) && !m_kind.headerChangeForm.isEmpty());
    btnSearch2Click();
}

// Every reload of the upper list goes through here, after a filter change as well as after an
// edit. It also rebuilds the columns, since captions and fields depend on the kind.
void PendingTab::btnSearch2Click()
{
    PendingSearch s;
    s.partyKey = tGhsName->text();
    s.key = tchkKey->text();
    s.descending = comSort->currentIndex() == 1;
    const BoundSql b = pendingListSql(m_kind, s);
    // Has to be read before the dataset is reopened, because it comes from the rows that are about
    // to be replaced.
    const QString keep = currentDjh();
    m_shdj.open(b.sql, b.params);
    const QString qty = m_kind.text("pendingQty", QString());
    // A kind that names no caption for the debt or the account lists neither.
    const QString owed = m_kind.hJsfs.isEmpty() ? QString() : m_kind.text("pendingOwed", QStringLiteral("欠款金额"));
    const QString account = m_kind.text("pendingAccount", QStringLiteral("结算方式"));
    const QString due = m_kind.dueAsLines ? QStringLiteral("pdue") : m_kind.hDue;
    // Columns the kind does not use are passed with an empty field name. Captions taken from
    // header labels lose their last character, the colon: "实付金额：" becomes "实付金额". For the due
    // amount only the fallback label is cut, so a "pendingDue" text must be given without a colon.
    showColumns(cxGrid2View, {{"gl_djh", "单据号"},
                              {m_kind.hDate, m_kind.text("pendingDate", QStringLiteral("开单日期"))},
                              {qty.isEmpty() ? QString() : QStringLiteral("zsl"), qty},
                              {m_kind.partyNameCol, m_kind.partyLabel.chopped(1)},
                              {"ck_name", "仓库名称"},
                              {due, m_kind.text("pendingDue", m_kind.text("due", QStringLiteral("应付金额：")).chopped(1))},
                              {m_kind.hJsfs.isEmpty() ? QString() : m_kind.hPaid,
                               m_kind.text("paid", QStringLiteral("实付金额：")).chopped(1)},
                              {owed.isEmpty() ? QString() : QStringLiteral("wfje"), owed},
                              {m_kind.hDiscount, "优惠金额"},
                              {m_kind.hDocDiscount, "折扣"},
                              {account.isEmpty() ? QString() : m_kind.hKmmc, account},
                              {"gl_djh2", "原始单号"},
                              {m_kind.hFreight, "运费"},
                              {m_kind.hPacking, "包装费"},
                              {"a_name", "操作员"},
                              {"u_name", "经办人"},
                              {m_kind.hNote, "备注"}});
    applyPriceRules(cxGrid2View, m_kind);
    cxGrid2View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    if (!qty.isEmpty()) {
        setSlColumn(cxGrid2View, QStringLiteral("zsl"));
        setSlFooter(cxGrid2View, QStringLiteral("zsl"));
    }
    jeColumns(cxGrid2View, {due, m_kind.hPaid, QStringLiteral("wfje"), m_kind.hDiscount, m_kind.hFreight, m_kind.hPacking},
              {due, m_kind.hPaid, QStringLiteral("wfje"), m_kind.hDiscount, m_kind.hFreight, m_kind.hPacking});
    // Selects the same document number again, wherever it now stands. If it has left the list, for
    // example after approval or deletion, the first row is taken.
    if (!keep.isEmpty() && m_shdj.locate(QStringLiteral("gl_djh"), keep))
        cxGrid2View->setCurrentRow(m_shdj.recNo());
    else if (!m_shdj.isEmpty())
        cxGrid2View->setCurrentRow(0);
    // Called directly because an empty list selects no row, and the old lines still have to be
    // cleared then.
    setShspList();
    // A search can run while the tab is hidden, and must not take the focus from the page in view.
    if (isVisible())
        cxGrid2View->view()->setFocus();
}

QString PendingTab::currentDjh() const
{
    // Falls back to row 0 when the grid has no valid current row: with three rows and a current
    // row of -1 the first number is returned. Empty means there is no document, which callers test
    // before acting.
    if (!m_shdj.isOpen() || m_shdj.isEmpty())
        return {};
    const int r = cxGrid2View->currentRow();
    return m_shdj.textAt(r >= 0 && r < m_shdj.rowCount() ? r : 0, QStringLiteral("gl_djh"));
}

QString PendingTab::currentMaker() const
{
    if (!m_shdj.isOpen() || m_shdj.isEmpty())
        return {};
    const int r = cxGrid2View->currentRow();
    return m_shdj.textAt(r >= 0 && r < m_shdj.rowCount() ? r : 0, QStringLiteral("a_name"));
}

qint64 PendingTab::currentLineId() const
{
    // 0 stands for "no line", and the callers stop on it. Otherwise the same fallback to the first
    // row applies as for the document number.
    if (!m_shsp.isOpen() || m_shsp.isEmpty())
        return 0;
    const int r = cxGrid3View->currentRow();
    return m_shsp.valueAt(r >= 0 && r < m_shsp.rowCount() ? r : 0, m_shsp.fieldIndex(QStringLiteral("id")))
        .toLongLong();
}

void PendingTab::setShspList()
{
    // Without a document the lines are closed and all three line buttons turned off, so neither
    // the buttons nor the lines menu can act on a document that is gone.
    const QString djh = currentDjh();
    if (djh.isEmpty()) {
        m_shsp.close();
        ghsname->clear();
        btnAdd->setEnabled(false);
        btnTab2Modi->setEnabled(false);
        btnDele->setEnabled(false);
        return;
    }
    // text() below reads the dataset's current record, so that record is first moved to the row
    // selected in the grid.
    m_shdj.moveTo(cxGrid2View->currentRow() >= 0 ? cxGrid2View->currentRow() : 0);
    btnAdd->setEnabled(m_kind.rightLineAdd == 0 || checkRight(m_kind.rightGroup, m_kind.rightLineAdd));
    btnTab2Modi->setEnabled(true);
    // Removing lines goes by the document delete right, hence the state is taken over from that
    // button.
    btnDele->setEnabled(btn_Dele->isEnabled());
    ghsname->setText(m_shdj.text(m_kind.partyNameCol));
    const BoundSql b = pendingLinesSql(m_kind, djh);
    m_shsp.open(b.sql, b.params);
    // Turns a general field name into the kind's own column name, so one column list serves all
    // kinds.
    const auto c = [this](const char* f) { return m_kind.col(f); };
    // Sales lines carry their cost and retail price (shown by the rights and cs_lsj).
    const bool sales = m_kind.priceRight == QLatin1String("xs");
    // "单价" shows the kind's own price column. Kinds with a discount field get the plain "dj"
    // column too, as the price after discount. Cost, retail price and total cost get an empty
    // field name unless the kind uses the sales price right.
    showColumns(cxGrid3View, {{"gl_djh", "单据号"},
                              {"g_sn", "商品编号"},
                              {"g_name", "商品名称"},
                              {"gg_name", "规格型号"},
                              {"color_name", "颜色"},
                              {"dw_name", "单位"},
                              {sales ? c("cbj") : QString(), "成本价"},
                              {sales ? c("lsj") : QString(), "零售价"},
                              {c("dj"), "单价"},
                              {c("sl"), "数量"},
                              {c("tax"), "税率"},
                              {c("taxdj"), "含税单价"},
                              {c("dzl"), "折扣"},
                              {m_kind.hasLineField("dzl") ? "dj" : "", "折后价"},
                              {sales ? c("zcb") : QString(), "总成本"},
                              {c("je"), "金额"},
                              {c("taxje"), "税金"},
                              {c("zje"), "总金额"},
                              {"a_name", "操作员"},
                              {"gl_djh2", "订单编号"},
                              {m_kind.text("lineNoteField", c("bz")), "备注"}});
    applyPriceRules(cxGrid3View, m_kind);
    setEditableCells(cxGrid3View, m_kind, m_kind.lp);
    cxGrid3View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    jeColumns(cxGrid3View, {c("dj"), c("taxdj"), QStringLiteral("dj"), c("cbj"), c("lsj"), c("zcb")},
              {c("zje"), c("taxje"), c("je"), c("zcb")});
    jeColumns(cxGrid3View, {c("zje"), c("taxje"), c("je")}, {});
    slColumn(cxGrid3View, c("sl"));
    // Lines of kinds that take no lines from other documents have no reference column.
    cxGrid3View->setCaption(c("sl"), m_kind.text("lineQty", QStringLiteral("数量")));
    const QString ref = m_kind.text("lineRef", QStringLiteral("订单编号"));
    cxGrid3View->setCaption(QStringLiteral("gl_djh2"), ref);
    if (ref.isEmpty())
        cxGrid3View->setColumnVisible(QStringLiteral("gl_djh2"), false);
    // The first line is selected after each reload, so callers that want to stay on another line
    // must locate it again afterwards, as linesChanged and writeCell do.
    if (!m_shsp.isEmpty())
        cxGrid3View->setCurrentRow(0);
}

// Order matters: the document's stored amount is recalculated first, then the lists are read, so
// the upper grid shows the new total. Pass the id of the edited line to select it again, or 0 to
// stay on the first line.
void PendingTab::linesChanged(qint64 keepLineId)
{
    const QString djh = currentDjh();
    if (djh.isEmpty())
        return;
    updateCheckShdjYfje(m_kind, djh);
    btnSearch2Click();
    if (keepLineId && m_shsp.locate(QStringLiteral("id"), keepLineId))
        cxGrid3View->setCurrentRow(m_shsp.recNo());
}

// Stores one typed cell and returns true only if the line was really changed. The column must
// translate to a line field and the text to a number before the database is touched.
bool PendingTab::writeCell(qint64 id, const QString& field, const QString& text)
{
    LineField f;
    QString tag = field;
    // The grid column carries the kind's line prefix while the field lookup expects the bare
    // lower-case tag: with the prefix "ab_", "ab_DJ" becomes "dj".
    if (tag.startsWith(m_kind.lp, Qt::CaseInsensitive))
        tag = tag.mid(m_kind.lp.size());
    if (!lineFieldFromTag(tag.toLower(), f))
        return false;
    double v = 0;
    if (!typedCellNumber(text, v))
        return false;
    const QString djh = currentDjh();
    // Another operator may have approved, moved or deleted it since the list
    // was loaded: found again under its lock, the line one of its own.
    bool written = false;
    // Two results have to be told apart: a non-empty refusal means the document or line could not
    // be written to, while an empty one with written still false means the edit itself was not
    // accepted. Only the second leaves the lists as they are.
    const QString refusal = writePendingLines(m_kind, djh, id, [&] {
        if (!editKindCell(m_kind, m_kind.lineTable, id, f, text))
            return false;
        // The edited line takes the operator who changed it, as the line
        // editor's edit of a pending line does.
        execSql(QStringLiteral("update %1 set a_name=?,a_key=? where id=?").arg(m_kind.lineTable), ownParams() << id);
        written = true;
        return true;
    });
    // The list on screen no longer matches the stored documents, so it is loaded again.
    if (!refusal.isEmpty()) {
        btnSearch2Click();
        return false;
    }
    if (!written)
        return false;
    // The totals are written already: only the lists are shown again.
    btnSearch2Click();
    // The reload selected the first line; this goes back to the edited one.
    if (m_shsp.locate(QStringLiteral("id"), id))
        cxGrid3View->setCurrentRow(m_shsp.recNo());
    return true;
}

void PendingTab::btnAddClick()
{
    if (currentDjh().isEmpty() || !btnAdd->isEnabled())
        return;
    // The suffix tells the picker that lines go to a pending document and not to the one being
    // entered: the tag "ab" becomes "absh". The plain tag is set again once the form returns.
    gDjMode = m_kind.tag + QStringLiteral("sh");
    {
        // The inner block ends the party scope before linesChanged, so the party global has its
        // former value again when the lists are reloaded.
        const PartyScope party(m_kind, currentDjh());
        openForm(m_host.forms().picker, &m_w, m_kind.pickerCaption);
    }
    gDjMode = m_kind.tag;
    linesChanged();
}

void PendingTab::btnTab2ModiClick()
{
    // Remembered before the dialog opens, since it is needed for the editor form and again
    // afterwards to return to the same line.
    const qint64 id = currentLineId();
    if (!id)
        return;
    // Three globals describe the edit to the form: the opening mode, the document mode and the
    // goods number of the selected line. The last is read from the grid row now, because the lines
    // are reloaded later.
    gOpenMode = m_kind.tag + QStringLiteral("_modish");
    gDjMode = m_kind.tag + QStringLiteral("sh");
    gPickedSn = m_shsp.textAt(cxGrid3View->currentRow() >= 0 ? cxGrid3View->currentRow() : 0, QStringLiteral("g_sn"));
    {
        const PartyScope party(m_kind, currentDjh());
        // A kind may name a special editor for this very line; an empty answer, or no such
        // function, leads to the window's general editor.
        const QString own = m_kind.lineEditorForm ? m_kind.lineEditorForm(m_kind.lineTable, id) : QString();
        openForm(own.isEmpty() ? m_host.forms().editor : own, &m_w, m_kind.editorCaption);
    }
    gDjMode = m_kind.tag;
    gOpenMode.clear();
    gPickedSn.clear();
    linesChanged(id);
}

void PendingTab::btnDeleClick()
{
    // Both keys are read before the question is asked, so the deletion concerns the line that was
    // selected when the user clicked.
    const qint64 id = currentLineId();
    const QString djh = currentDjh();
    if (!id || djh.isEmpty() || !btnDele->isEnabled())
        return;
    // Deleting the last line deletes the document.
    if (!deleteRightStillHeld(m_kind, QStringLiteral("删除商品"), btn_Dele, btnDele))
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    // On true only the lists are loaded again. On false linesChanged also recalculates the amount
    // of the document the line belonged to.
    if (deletePendingLine(m_kind, djh, id))
        btnSearch2Click();
    else
        linesChanged();
}

void PendingTab::btn_DeleClick()
{
    const QString djh = currentDjh();
    if (djh.isEmpty() || !btn_Dele->isEnabled())
        return;
    if (!deleteRightStillHeld(m_kind, QStringLiteral("删除单据"), btn_Dele, btnDele))
        return;
    // The second condition runs only after a yes, so the message appears only when a confirmed
    // deletion did not go through. The list is reloaded in every case, even after a no.
    if (prompt().question(kCaptionRemind, QStringLiteral("您确定要删除“待审核”单据吗！")) &&
        !deletePendingDoc(m_kind, djh))
        prompt().information(kCaptionSystem, notPendingRefusal(djh, QStringLiteral("删除")));
    btnSearch2Click();
}

// The button's state dates from the last activation and the right may have been withdrawn since. A
// refusal also turns the button off, which disables the menu entry as well.
bool PendingTab::checkRightStillHeld()
{
    if (rightStillHeld(m_kind.rightGroup, m_kind.rightCheck, QStringLiteral("审核单据")))
        return true;
    btn_Check->setEnabled(false);
    return false;
}

void PendingTab::btn_CheckClick()
{
    // The cheap tests stand first, so the right is asked only if there is something to approve and
    // the button is on.
    if (m_shdj.isEmpty() || !btn_Check->isEnabled() || !checkRightStillHeld())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需"
                                                          "审核某个单据，请按右键！）")))
        return;
    // Numbers and dates are parallel lists in which the same index means the same document. They
    // cover exactly the rows listed now, so the current search decides what is approved: four
    // listed documents give four entries in each.
    QStringList numbers, dates;
    for (int i = 0; i < m_shdj.rowCount(); ++i) {
        numbers << m_shdj.textAt(i, QStringLiteral("gl_djh"));
        dates << m_shdj.textAt(i, m_kind.hDate);
    }
    const BatchResult r = approveAll(m_host.servedEntry(), numbers, dates);
    btnSearch2Click();
    prompt().information(kCaptionSystem, approveAllMessage(r));
}

// Reached from the list menu for the selected document alone, yet bound to the same button state
// and right as approving all.
void PendingTab::btnRChkClick()
{
    const QString djh = currentDjh();
    if (djh.isEmpty() || !btn_Check->isEnabled() || !checkRightStillHeld())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作将审核当前选中的单据，确认吗？")))
        return;
    m_host.servedEntry().checkDj(djh);
    btnSearch2Click();
}

void PendingTab::btn_ChaKanClick()
{
    const QString djh = currentDjh();
    if (!djh.isEmpty())
        printSavedDocument(m_kind, djh, PrintTarget::Preview, &m_w);
}

void PendingTab::btn_PrinClick()
{
    if (m_shdj.isEmpty() || !btn_Prin->isEnabled())
        return;
    // The file and the report name come from one stem: "ab" gives "abdsh.fr3" and "abdsh".
    printGridList(m_kind.listTemplates + QStringLiteral("dsh.fr3"), m_kind.listTemplates + QStringLiteral("dsh"),
                  *cxGrid2View, {}, &m_w);
}

void PendingTab::btn_LxdyClick()
{
    // Works on the rows of the loaded list, so the search limits which documents are printed.
    printListed(m_kind, m_shdj, QStringLiteral("gl_djh"),
                QStringLiteral("您的操作将打印当前查询中的所有单据，\r\n\r\n将直接打印不做预览，确认打印吗?"), &m_w);
}

void PendingTab::btn_ExportClick()
{
    if (!m_shdj.isEmpty())
        cxGrid2View->exportToExcel(m_kind.pendingCaption);
}

void PendingTab::btn_DateClick()
{
    const QString djh = currentDjh();
    if (djh.isEmpty() || !btn_Date->isEnabled())
        return;
    // The form learns its mode and document number from these globals, so both are set before it
    // opens and cleared once it returns. A kind without a mode of its own uses its tag.
    gModiDateMode = m_kind.headerChangeMode.isEmpty() ? m_kind.tag : m_kind.headerChangeMode;
    gModiDateDjh = djh;
    openForm(m_kind.headerChangeForm, &m_w, QStringLiteral("修改单据"));
    gModiDateDjh.clear();
    gModiDateMode.clear();
    btnSearch2Click();
}

// The entries mirror the buttons' states, so a command that is off there is off here too. exec
// returns null when the menu is dismissed, which matches none of the actions.
void PendingTab::showListMenu(const QPoint& global)
{
    if (m_shdj.isEmpty())
        return;
    QMenu m;
    QAction* chk = m.addAction(QStringLiteral("单据审核(&W)"));
    chk->setEnabled(btn_Check->isEnabled());
    QAction* view = m.addAction(QStringLiteral("查看单据(&X)"));
    QAction* del = m.addAction(QStringLiteral("删除单据(&Y)"));
    del->setEnabled(btn_Dele->isEnabled());
    QAction* date = m.addAction(QStringLiteral("更改日期(&Z)"));
    date->setEnabled(btn_Date->isEnabled());
    QAction* xls = m.addAction(QStringLiteral("导出Excel表(&E)"));
    QAction* a = m.exec(global);
    guarded([&] {
        if (a == chk)
            btnRChkClick();
        else if (a == view)
            btn_ChaKanClick();
        else if (a == del)
            btn_DeleClick();
        else if (a == date)
            btn_DateClick();
        else if (a == xls)
            btn_ExportClick();
    });
}

void PendingTab::showLinesMenu(const QPoint& global)
{
    // Opens even without lines, since a document can still be given its first one. With no
    // document all three entries are off; with a document but no lines, "修改商品" may be on, but its
    // handler stops at line id 0.
    QMenu m;
    QAction* add = m.addAction(QStringLiteral("增加商品(&X)"));
    add->setEnabled(btnAdd->isEnabled());
    QAction* modi = m.addAction(QStringLiteral("修改商品(&Y)"));
    modi->setEnabled(btnTab2Modi->isEnabled());
    QAction* del = m.addAction(QStringLiteral("删除商品 (&Z)"));
    del->setEnabled(btnDele->isEnabled());
    QAction* a = m.exec(global);
    guarded([&] {
        if (a == add)
            btnAddClick();
        else if (a == modi)
            btnTab2ModiClick();
        else if (a == del)
            btnDeleClick();
    });
}

} // namespace velko::doc
