/*
 * Runs the list of pending stock documents: a heads grid on top, the lines of the current head
 * below, and the commands on both. Everything turns on djh(), the number in the current row of
 * m_heads, so the grids' currentRowChanged signals must keep the data sets on the row the user
 * sees. search() reads the heads and ends in showLines(), which reads the lines; the commands that
 * change data finish by calling one of them, so the screen follows the database. What differs
 * between document kinds comes from the spec, whose optional hooks are tested before use.
 */
#include "docframe/stockpending.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "docframe/docprint.h"
#include "docframe/docui.h"
#include "docframe/headerchange.h"
#include "docframe/modidate.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace velko::doc {

Grid* stockListGrid(QWidget* parent, const char* name, DataSet& ds)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    // The model is a child of the grid and goes with it; ds stays the caller's and is only
    // referred to.
    g->setModel(new DataSetModel(ds, g));
    return g;
}

void StockPendingTab::shown()
{
    // Cleared before the search, which reads the key's text for its statement.
    if (m_spec.freshKey)
        key->clear();
    search();
}

// A tab built without numberLabel has a null djhText, and the window's member is then set to null
// as well.
void StockPendingTab::lendTo(const Members& m) const
{
    setGiven(std::pair{m.key, key}, std::pair{m.heads, headsGrid}, std::pair{m.lines, linesGrid},
             std::pair{m.djh, djhText}, std::pair{m.checkAll, btnCheckAll}, std::pair{m.date, btnDate},
             std::pair{m.addLine, btnAddLine}, std::pair{m.modiLine, btnModiLine}, std::pair{m.delLine, btnDelLine},
             std::pair{m.print, btnPrint}, std::pair{m.menu, menu});
}

StockPendingTab::StockPendingTab(QDialog* window, QWidget* tab, DataSet& heads, DataSet& lines, StockPendingSpec spec)
    : QObject(window), m_window(window), m_heads(heads), m_lines(lines), m_spec(std::move(spec))
{
    // Taken from m_spec, since spec has already been moved from.
    const StockPendingSpec::Names& n = m_spec.names;
    auto* v = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(m_spec.keyLabel, tab));
    key = new QLineEdit(tab);
    key->setObjectName(QLatin1String(n.key));
    installKeyFilter(key);
    row->addWidget(key);
    btnSearch = docButton(tab, n.search, QStringLiteral("查询(F2)"));
    btnView = docButton(tab, n.view, QStringLiteral("查看单据"));
    btnDeleteDoc = docButton(tab, n.deleteDoc, QStringLiteral("删除单据"));
    btnPrint = docButton(tab, n.print, QStringLiteral("打印"));
    btnCheckAll = docButton(tab, n.checkAll, QStringLiteral("审核全部"));
    btnExport = docButton(tab, n.exportList, QStringLiteral("导出"));
    btnDate = docButton(tab, n.date, QStringLiteral("更改日期"));
    for (QPushButton* b : {btnSearch, btnView, btnDeleteDoc, btnPrint, btnCheckAll, btnExport, btnDate})
        row->addWidget(b);
    btnExit = docButton(tab, n.exit, QStringLiteral("退出"));
    row->addWidget(btnExit);
    connect(btnExit, &QPushButton::clicked, window, &QDialog::close);
    row->addStretch();
    v->addLayout(row);

    auto* split = new QSplitter(Qt::Vertical, tab);
    headsGrid = stockListGrid(split, n.heads, m_heads);
    auto* lower = new QWidget(split);
    auto* lv = new QVBoxLayout(lower);
    lv->setContentsMargins(0, 0, 0, 0);
    auto* lrow = new QHBoxLayout;
    if (m_spec.numberLabel) {
        lrow->addWidget(new QLabel(m_spec.djhLabel, lower));
        djhText = new QLabel(lower);
        djhText->setObjectName(QStringLiteral("LabelDjh"));
        djhText->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
        lrow->addWidget(djhText);
        lrow->addStretch();
    }
    btnAddLine = docButton(lower, n.addLine, QStringLiteral("新增商品"));
    btnModiLine = docButton(lower, n.modiLine, QStringLiteral("修改商品"));
    btnDelLine = docButton(lower, n.delLine, QStringLiteral("删除商品"));
    for (QPushButton* b : {btnAddLine, btnModiLine, btnDelLine})
        lrow->addWidget(b);
    // With the number label the stretch stands before the buttons and pushes them right; without
    // it the stretch comes after them and they stay left.
    if (!m_spec.numberLabel)
        lrow->addStretch();
    lv->addLayout(lrow);
    linesGrid = stockListGrid(lower, n.lines, m_lines);
    lv->addWidget(linesGrid, 1);
    // Adding both here fixes their order, heads above lines, whatever order the children were
    // created in.
    split->addWidget(headsGrid);
    split->addWidget(lower);
    v->addWidget(split, 1);
    if (m_spec.noteRow) {
        auto* note = new QHBoxLayout;
        note->addWidget(new QLabel(QStringLiteral("说明："), tab));
        note->addWidget(new QLabel(QStringLiteral("“待审核”的") + m_spec.noteWord + QStringLiteral("只有变成“已审核”状态后，"), tab));
        note->addWidget(new QLabel(QStringLiteral("才能使库存量、账务等信息发生变化。“已审核”状态"), tab));
        note->addWidget(new QLabel(QStringLiteral("的单据不允许再修改，“待审核”的允许修改。"), tab));
        note->addStretch();
        v->addLayout(note);
    }

    // Shared by the button, the pop-up and the double click, so the test for an empty list or an
    // unset hook stands in one place.
    auto view = [this] {
        if (!djh().isEmpty() && m_spec.view)
            m_spec.view(djh());
    };
    menu = new QMenu(window);
    QAction* actCheck = nullptr;
    if (m_spec.viewInMenu) {
        menu->addAction(QStringLiteral("查看单据(&X)"), this, guardedSlot(view));
        menu->addAction(QStringLiteral("删除单据(&Y)"), this, guardedSlot([this] { deleteDoc(); }));
        actCheck = menu->addAction(QStringLiteral("审核单据(&Z)"), this, guardedSlot([this] { approveOne(); }));
    } else {
        actCheck = menu->addAction(QStringLiteral("审核单据(&Y)"), this, guardedSlot([this] { approveOne(); }));
        menu->addAction(QStringLiteral("删除单据(&Z)"), this, guardedSlot([this] { deleteDoc(); }));
    }
    headsGrid->view()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(headsGrid, &Grid::contextMenuRequested, this, [this, actCheck](const QPoint& pos) {
        // Looked up at each opening of the pop-up, so the action follows the current rights;
        // approveOne() asks again when it is chosen.
        actCheck->setEnabled(checkRight(m_spec.checkRightGroup, m_spec.checkRight));
        menu->exec(pos);
    });
    connect(btnSearch, &QPushButton::clicked, this, guardedSlot([this] { search(); }));
    connect(btnView, &QPushButton::clicked, this, guardedSlot(view));
    connect(headsGrid, &Grid::rowDoubleClicked, this, guardedSlot(view));
    connect(btnDeleteDoc, &QPushButton::clicked, this, guardedSlot([this] { deleteDoc(); }));
    connect(btnCheckAll, &QPushButton::clicked, this, guardedSlot([this] { approveAll(); }));
    connect(btnDate, &QPushButton::clicked, this, guardedSlot([this] { changeDate(); }));
    connect(btnAddLine, &QPushButton::clicked, this, guardedSlot([this] { addLines(); }));
    auto edit = [this] {
        if (!m_lines.isEmpty() && m_spec.editLine)
            m_spec.editLine();
    };
    connect(btnModiLine, &QPushButton::clicked, this, guardedSlot(edit));
    connect(linesGrid, &Grid::rowDoubleClicked, this, guardedSlot(edit));
    connect(btnDelLine, &QPushButton::clicked, this, guardedSlot([this] { deleteLine(); }));
    connect(btnExport, &QPushButton::clicked, this, guardedSlot([this] {
                if (!m_heads.isEmpty())
                    headsGrid->exportToExcel(m_spec.exportTitle);
            }));
    connect(btnPrint, &QPushButton::clicked, this, guardedSlot([this] {
                if (!m_heads.isEmpty())
                    printGridList(m_spec.printTemplate, m_spec.printDataset, *headsGrid, {}, m_window);
            }));
    connect(headsGrid, &Grid::currentRowChanged, this, guardedSlot([this](int r) {
                // The data set has to move first: showLines() takes the number from its current
                // row.
                m_heads.moveTo(r);
                showLines();
            }));
    // deleteLine() takes the id from the current row of m_lines, so that row must follow the grid.
    connect(linesGrid, &Grid::currentRowChanged, this, [this](int r) { m_lines.moveTo(r); });
}

QString StockPendingTab::djh() const { return m_heads.isEmpty() ? QString() : m_heads.text(QStringLiteral("gl_djh")); }

void StockPendingTab::search()
{
    // Noted before open() replaces the rows, so that the cursor can go back to the same document
    // if the new list still holds it.
    const QString keep = djh();
    const BoundSql s = m_spec.headsSql(key->text());
    m_heads.open(s.sql, s.params);
    showColumns(headsGrid, m_spec.headColumns);
    headsGrid->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    if (m_spec.headFormat)
        m_spec.headFormat(*headsGrid);
    if (!keep.isEmpty())
        m_heads.locate(QStringLiteral("gl_djh"), keep);
    headsGrid->setCurrentRow(m_heads.recNo());
    // Called outright rather than left to currentRowChanged, so the lines are also read again, or
    // closed, when the row number stays the same or the list is empty.
    showLines();
}

void StockPendingTab::showLines()
{
    const QString n = djh();
    for (QPushButton* b : {btnAddLine, btnModiLine, btnDelLine})
        b->setEnabled(!n.isEmpty());
    // Without a head the lines are closed; otherwise those of the last document would stay on
    // screen under no number.
    if (n.isEmpty()) {
        m_lines.close();
        if (djhText)
            djhText->clear();
        return;
    }
    const BoundSql s = m_spec.linesSql(n);
    m_lines.open(s.sql, s.params);
    if (djhText)
        djhText->setText(n);
    // Applied after each open, once the grid has the columns of the new result.
    if (m_spec.lineColumns)
        m_spec.lineColumns(*linesGrid);
}

void StockPendingTab::deleteDoc()
{
    const QString n = djh();
    if (n.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除“待审核”单据吗！")))
        return;
    // The document may have stopped being pending since the list was read; the user is then told
    // so. The search below runs in both cases, so the list shows what is really there.
    if (!deletePendingDoc(m_spec.kindOf(n), n))
        prompt().information(kCaptionSystem, notPendingRefusal(n, QStringLiteral("删除")));
    search();
}

// Stands before the question in approveOne() and approveAll(), so a user who has lost the right is
// not asked to confirm anything.
bool StockPendingTab::approvalRightStillHeld()
{
    if (rightStillHeld(m_spec.checkRightGroup, m_spec.checkRight, QStringLiteral("审核单据")))
        return true;
    btnCheckAll->setEnabled(false);
    return false;
}

void StockPendingTab::approveOne()
{
    const QString n = djh();
    if (n.isEmpty() || !approvalRightStillHeld())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要审核当前选中的单据吗！")))
        return;
    // One number with its one date, both from the current row. The doc:: is needed, as the member
    // approveAll() would hide the free function.
    doc::approveAll(m_spec.entryOf(n), {n}, {m_heads.text(m_spec.dateField)});
    search();
}

void StockPendingTab::approveAll()
{
    if (m_heads.isEmpty() || !approvalRightStillHeld())
        return;
    if (!prompt().question(kCaptionRemind, m_spec.approveAllQuestion))
        return;
    // The window's hook gets all listed numbers at once and replaces the loop below. The heads are
    // read again before its text is shown, so the message stands over the new list.
    if (m_spec.approveListed) {
        QStringList numbers;
        for (int i = 0; i < m_heads.rowCount(); ++i)
            numbers << m_heads.textAt(i, QStringLiteral("gl_djh"));
        const QString collected = m_spec.approveListed(numbers);
        search();
        if (!collected.isEmpty())
            prompt().information(kCaptionSystem, collected);
        return;
    }
    // Each by its own kind, in the order listed.
    for (int i = 0; i < m_heads.rowCount(); ++i) {
        const QString n = m_heads.textAt(i, QStringLiteral("gl_djh"));
        // Looked up per number, since one list can hold documents of several kinds, each with its
        // own entry.
        DocEntry& entry = m_spec.entryOf(n);
        doc::approveAll(entry, {n}, {m_heads.textAt(i, m_spec.dateField)});
        // The server cannot be reached: the rest is not tried one by one.
        if (entry.lostConnection())
            break;
    }
    // Only after the loop, which walks m_heads by row index; reading the heads inside it would
    // shift the rows still to come. It also runs after a lost connection.
    search();
}

void StockPendingTab::changeDate()
{
    const QString old = djh();
    if (old.isEmpty())
        return;
    TF_ModiDate dlg(m_window);
    // left(10) keeps the date part of a date and time: "2024-05-01 08:30:00" becomes "2024-05-01".
    dlg.setDocument(old, m_heads.text(m_spec.dateField).left(10), m_heads.text(m_spec.noteField));
    runModal(dlg);
    if (!dlg.saved())
        return;
    const QString n = rewritePendingDate(m_spec.kindOf(old), old, dlg.run().number, dlg.run().date, dlg.noteText());
    // An empty number means nothing was rewritten: the heads are read again under the same key and
    // dateChanged is not called.
    if (n.isEmpty()) {
        search();
        return;
    }
    // The old key might not match the rewritten document, so it is cleared first. search() itself
    // looks for the old number, which is why the new one is located afterwards and its lines are
    // read once more.
    key->clear();
    search();
    m_heads.locate(QStringLiteral("gl_djh"), n);
    headsGrid->setCurrentRow(m_heads.recNo());
    showLines();
    if (m_spec.dateChanged)
        m_spec.dateChanged();
}

void StockPendingTab::addLines()
{
    const QString n = djh();
    if (n.isEmpty())
        return;
    // gDjMode is global and holds pendingMode while the picker is open. Afterwards it is set to
    // entryMode, not to whatever it held before.
    gDjMode = m_spec.pendingMode;
    openForm(m_spec.pickerForm, m_window, m_spec.kindOf(n).pickerCaption);
    gDjMode = m_spec.entryMode;
    linesEdited(n);
}

void StockPendingTab::linesEdited(const QString& n)
{
    // Without the hook the heads hold no totals and reading the lines is enough. With it the
    // totals are summed first, because search() must read heads that already carry them; it reads
    // the lines too.
    if (!m_spec.linesChanged) {
        showLines();
        return;
    }
    m_spec.linesChanged(n);
    search();
}

void StockPendingTab::deleteLine()
{
    const QString n = djh();
    if (n.isEmpty() || m_lines.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    // A true result reads heads and lines again without summing totals; otherwise the deletion is
    // followed up like any other change of lines.
    if (deletePendingLine(m_spec.kindOf(n), n, m_lines.value(QStringLiteral("id")).toLongLong()))
        search();
    else
        linesEdited(n);
}

} // namespace velko::doc
