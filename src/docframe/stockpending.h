#pragma once
// The pending tab of the stock documents without a party (transfers, loss
// and gain, stocktakes): the pending heads searched by a key, the lines of the one under
// the cursor, and their commands: view, print and export the list, delete,
// approve one (pop-up) or all in the order listed, change the date through
// TF_ModiDate, add lines through the kind's picker, change one through the
// window's line editor, delete one. The window says what differs: its
// statements, columns, texts, object names and the hooks below.
//
//   m_pend = new doc::StockPendingTab(this, tab, m_pending, m_pendingLines, spec);
//   tchkKey = m_pend->key;  // the window keeps its widget names
#include "core/dataset.h"
#include "docframe/doclists.h"
#include "docframe/docwidgetsfwd.h"

#include <QObject>
#include <functional>
#include <utility>

namespace velko::doc {

// A list grid named `name` over `ds` (the stock tabs' lists).
Grid* stockListGrid(QWidget* parent, const char* name, DataSet& ds);

// Each pair's target, where given, is set to its widget (a window's members
// that name the widgets of a tab).
template <class... W>
void setGiven(std::pair<W**, W*>... targets)
{
    ((targets.first ? void(*targets.first = targets.second) : void()), ...);
}

struct StockPendingSpec {
    // Texts.
    QString keyLabel;                              // "查询："
    QString djhLabel = QStringLiteral("单据号：");  // above the lines
    QString noteWord;                              // "库存调拨单" of the 说明 row
    QString exportTitle;                           // "待审核调拨单"
    QString printTemplate, printDataset;           // "kcdbdsh.fr3", "kcdbdsh"
    QString checkRightGroup = QStringLiteral("kcgl");
    int checkRight = 0;                            // the right of "审核单据(&Y)"
    QString approveAllQuestion = QStringLiteral("您的操作将审核当前列表中所有未审核的单据，确认吗？\r\n\r\n（如需审核某个单据，请按右键！）");
    // What the tab has.
    bool noteRow = true;     // the 说明 row under the lists
    bool numberLabel = true; // the number of the head above its lines
    bool viewInMenu = false; // the pop-up: 查看单据(&X), 删除单据(&Y), 审核单据(&Z)
    bool freshKey = false;   // the key is cleared whenever the tab is shown
    // Object names, as the window's forms and tests know them.
    struct Names {
        const char *key = "tchkKey", *search = "btnSearch", *view = "btnView", *deleteDoc = "btnDeleteDoc",
                   *print = "btnPendingPrin", *checkAll = "btnCheckAll", *exportList = "btnPendingExport",
                   *date = "btnModiDate", *exit = "btnPendingExit", *heads = "cxGrid21View", *lines = "cxGrid22View",
                   *addLine = "btnAddLine", *modiLine = "btnModiLine", *delLine = "btnDelLine";
    } names;
    // The lists: heads of a key with their columns, the lines of one document.
    std::function<BoundSql(const QString& key)> headsSql;
    QList<QPair<QString, QString>> headColumns;
    std::function<BoundSql(const QString& djh)> linesSql;
    std::function<void(Grid& lines)> lineColumns;
    std::function<void(Grid& heads)> headFormat; // formats and sums after the captions
    QString dateField, noteField; // of the heads list: "db_dbrq", "db_note"
    // The kind of a pending number and the entry that approves it.
    std::function<const DocKind&(const QString& djh)> kindOf;
    std::function<DocEntry&(const QString& djh)> entryOf;
    // The picker (opened with gDjMode = pendingMode, then entryMode again).
    QString pickerForm, pendingMode, entryMode;
    // Hooks of the window: 查看单据, 修改商品, and what follows a date change
    // (the entry's number may be taken now: it moves on).
    std::function<void(const QString& djh)> view;
    std::function<void()> editLine;
    std::function<void()> dateChanged;
    // A line added, changed or deleted where the head keeps totals of its
    // lines: they are summed again, then the heads are read again.
    std::function<void(const QString& djh)> linesChanged;
    // 审核全部 run by the window over the listed numbers; what it returns
    // (the refusals it collected) is shown once the heads are read again.
    std::function<QString(const QStringList& numbers)> approveListed;
};

class StockPendingTab : public QObject {
    Q_OBJECT
public:
    StockPendingTab(QDialog* window, QWidget* tab, DataSet& heads, DataSet& lines, StockPendingSpec spec);

    QString djh() const; // the pending document under the cursor; empty when none

    void shown();      // the tab chosen: the heads searched again
    void search();     // 查询(F2): the heads again, the current one kept
    void showLines();  // the lines of the current head
    void deleteDoc();  // 删除单据
    void approveOne(); // 审核单据(&Y)
    void approveAll(); // 审核全部
    void changeDate(); // 更改日期
    void addLines();   // 新增商品
    void deleteLine(); // 删除商品
    // After the window changed lines of `djh` itself (its editor): totals and heads again.
    void linesEdited(const QString& djh);

    // The window's members for the tab's widgets, under the names its forms
    // and tests know; each one given is set.
    struct Members {
        QLineEdit** key = nullptr;
        Grid **heads = nullptr, **lines = nullptr;
        QLabel** djh = nullptr;
        QPushButton **checkAll = nullptr, **date = nullptr, **addLine = nullptr, **modiLine = nullptr,
                    **delLine = nullptr, **print = nullptr;
        QMenu** menu = nullptr;
    };
    void lendTo(const Members& m) const;

    QLineEdit* key = nullptr;
    Grid *headsGrid = nullptr, *linesGrid = nullptr;
    QLabel* djhText = nullptr;
    QPushButton *btnSearch = nullptr, *btnView = nullptr, *btnDeleteDoc = nullptr, *btnPrint = nullptr,
                *btnCheckAll = nullptr, *btnExport = nullptr, *btnDate = nullptr, *btnExit = nullptr,
                *btnAddLine = nullptr, *btnModiLine = nullptr, *btnDelLine = nullptr;
    QMenu* menu = nullptr;

private:
    // The approval right, asked of the books now; without it the button goes off.
    bool approvalRightStillHeld();
    QDialog* m_window;
    DataSet& m_heads;
    DataSet& m_lines;
    StockPendingSpec m_spec;
};

} // namespace velko::doc
