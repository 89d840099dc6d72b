#pragma once
// Pieces the cash book and the income and expense window share: a grid over
// a shared dataset that shows its listed columns in order (every other
// field hidden), buttons on a row, the grid's pop-up with the layout item,
// list prints and the digit-box vouchers; the two-page window itself with
// its rows, grids and the row handlers both windows have.
#include "docframe/datemenu.h"
#include "finance/cash_service.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>

class QBoxLayout;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace velko {

class DataSetModel;
class Grid;
class NamedDataSet;

using FieldCaptions = QList<QPair<QString, QString>>;

class BoundGrid {
public:
    BoundGrid(NamedDataSet& ds, FieldCaptions columns, QWidget* parent, const char* objectName);

    Grid* grid = nullptr;
    NamedDataSet& ds;

    // Re-points the dataset and shows the listed columns.
    void open(const ListQuery& q);
    // Runs the dataset's statement again.
    void reopen();
    bool hasRows() const;
    // The field of the grid's current row; empty without rows.
    QString current(const QString& field) const;
    // The pop-up on a right click: `items` first, then the layout item of
    // `layoutName` (empty: none), whose saved layout the grid takes when its
    // columns first show.
    void setPopup(QWidget* owner, const QList<QPair<QString, std::function<void()>>>& items,
                  const QString& layoutName = {});
    QMenu* popup = nullptr;

private:
    void applyColumns();
    DataSetModel* m_model = nullptr;
    FieldCaptions m_columns;
    QStringList m_designed; // the fields the design was last put on
    QString m_layoutName;
};

// A button named `name` on `row` that runs `fn` guarded.
QPushButton* addCashButton(QBoxLayout* row, QWidget* owner, const char* name, const QString& text,
                           std::function<void()> fn);
// Prints report/<file> with the grid as `dataset`, the company variables,
// "date1" and "date2" (short dates) and shows the preview.
void printCashList(const QString& file, const QString& dataset, const Grid& grid, const QDate& from, const QDate& to,
                   QWidget* parent);
// Fills `box` again through `fill`, keeping the item of the same code chosen
// (under its new text when it was renamed), else the first item: a window's
// filters follow what a dialog opened from it added, renamed or removed.
void refillKeepingChoice(QComboBox* box, const std::function<void()>& fill);
// Prints a voucher template with `vars` and the company variables.
void printCashVoucher(const QString& file, const QMap<QString, QString>& vars, QWidget* parent);
// The record count under `countField` and each of `amounts` as an amount, summed in the footer.
void amountFooters(Grid* g, const QString& countField, const QStringList& amounts);
// An empty filter combo of a search row.
QComboBox* filterCombo(QWidget* parent, const char* name, int minWidth);

// The shape of the cash book and of income and expense: a page of pending
// entries and a page of approved ones shown in detail ("明细表") or summed
// ("汇总表"); F2 searches the page showing, Esc closes, changing the page or
// the view searches it. Every opening (not the return from a dialog) runs
// FormActivate. The buttons both windows have are made and run here; what
// an entry is, how it is listed, approved and deleted is the window's.
class CashTwoPageWindow : public QDialog {
    Q_OBJECT
public:
    // `title` captions the window, its first page and that page's export,
    // `title` + "统计" the second page and its export; `listBase` names the
    // list prints' templates; `right` is the approval's position in the
    // wlzk rights.
    CashTwoPageWindow(const char* objectName, const QString& title, const QString& listBase, int right,
                      QWidget* parent);
    ~CashTwoPageWindow() override;

    QTabWidget* cxPage = nullptr;
    QRadioButton *rMxb = nullptr, *rHzb = nullptr;
    DateRangeBar range1, range2;
    std::unique_ptr<BoundGrid> pending, detail, summary;
    QPushButton *btn_Modi = nullptr, *btn_Dele = nullptr, *btn_Check = nullptr, *btn_ChaKan = nullptr,
                *btn_Export0 = nullptr, *btn_Prin = nullptr, *btn_Exit = nullptr, *btn_UnChk = nullptr,
                *btn_Export = nullptr;

    // Both periods from the first of this month to today, the keys cleared,
    // the filters filled afresh on their first items, the approval right;
    // then the statistics page in its detail view, searched.
    void FormActivate();
    void btnSearch1Click();
    void btnSearch2Click();
    virtual void btn_ModiClick() = 0;
    virtual void btn_DeleClick() = 0;
    virtual void btn_CheckClick() = 0;
    virtual void btn_UnChkClick() = 0;
    // The pending entry's voucher.
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_Prin2Click();
    void btn_Export0Click();
    void btn_ExportClick();

protected:
    // The statement of `list` (pending, detail or summary) over a period.
    virtual ListQuery listQuery(const BoundGrid& list, const QDate& from, const QDate& to) const = 0;
    // Previews the voucher of entry `id`.
    virtual void printVoucher(qint64 id) = 0;

    // A page under construction: its rows top to bottom, a grid last.
    struct Page {
        QWidget* widget = nullptr;
        QVBoxLayout* rows = nullptr;
    };
    struct Button {
        QPushButton** into; // the window's member
        const char* name;
        QString text;
        std::function<void()> click;
    };
    // The buttons both windows have, under their names and handlers.
    enum class Std { Modify, Delete, Approve, View, Export, Print, Exit };
    // One of them; `text` where the window's caption differs.
    Button standard(Std which, const QString& text = {});
    enum class Views { None, DetailFirst, SummaryFirst };
    // A page whose first row holds `buttons` left to right, on the
    // statistics page the two views' radio buttons after them in the
    // window's order.
    Page newPage(const QList<Button>& buttons, Views views = Views::None);
    // The statistics page, its row `own` first, then "取消审核", "导出",
    // "打印" (into `print`, named `printName`) and "退出" (`exit`, `exitName`).
    Page newStatisticsPage(const Button& own, QPushButton** print, const char* printName, QPushButton** exit,
                           const char* exitName, Views views);
    // A field of a search row: its label and the call that makes it on the
    // page. Fields are made in row order, so Tab walks the row as it reads.
    using SearchField = QPair<QString, std::function<QWidget*(QWidget* page)>>;
    // A filter combo of `minWidth` as a field: made into `into`, filled by
    // `fill` at every opening and when refillFilters asks.
    SearchField filterField(const QString& label, QComboBox*& into, const char* name, int minWidth,
                            std::function<void(QComboBox*)> fill);
    // A key edit the opening clears.
    void addKey(QLineEdit* key);
    // The search row of page `n`: "查询日期：" and its period range<n>
    // (edits tdate<n>1, tdate<n>2, button btnMenu<n>), the fields, then
    // "查询(F2)" (btnSearch<n>).
    void addSearchRow(const Page& p, int n, const QList<SearchField>& fields);
    // A grid over `ds` showing `columns`, with the record count under
    // `countField` and the sums of `amounts`.
    std::unique_ptr<BoundGrid> listGrid(NamedDataSet& ds, FieldCaptions columns, const Page& p, const char* name,
                                        const QString& countField, const QStringList& amounts);
    // The pending grid (set by then) fills the rest of the page: its pop-up
    // runs `approve` as "审核(&Z)" (then the layout item of `layoutName`), a
    // double-click runs btn_ModiClick.
    void addPendingGrid(const Page& p, std::function<void()> approve, const QString& layoutName = {});
    // The detail and summary grids (both set by then) fill the rest of the
    // page, one shown at a time; the detail's pop-up runs btn_UnChkClick as
    // "取消审核(&Z)" (then the layout item of `layoutName`).
    void addStatisticsGrids(const Page& p, const QString& layoutName = {});
    // The two pages, built by the subclass, under their captions.
    void addPages(QWidget* first, QWidget* second);
    // The filters filled again, each keeping its choice: a dialog opened
    // from the window may have added, renamed or removed their items.
    void refillFilters();

    // The row handlers both windows have. Each needs rows in its list (and
    // `gate` enabled), asks its question, acts on the current row's number,
    // then lists again.
    void deletePending(const std::function<void(const QString&)>& remove);
    void approvePending(QPushButton* gate, const std::function<void(const QString&)>& approve);
    // In the detail view only; `mayAsk` sees the number first and may stop
    // there (telling the operator itself).
    void unApproveDetail(QPushButton* gate, const std::function<bool(const QString&)>& mayAsk,
                         const std::function<void(const QString&)>& unApprove);
    // The approval right asked of the books now (`what` names the refused
    // command); refused, the approval buttons are switched off.
    bool approvalRightHeld(const QString& what);

    BoundGrid& shownStatistics() const;
    bool detailShown() const;

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Filter {
        QComboBox* box;
        std::function<void(QComboBox*)> fill;
    };
    // Exports the pending list or the view shown under `title`.
    void exportGrid(BoundGrid& g, const QString& title);
    // The list print of template <name>.fr3 over a period.
    void printList(const QString& name, BoundGrid& g, const DateRangeBar& period);
    QString m_title, m_listBase;
    int m_right;
    QList<Filter> m_filters;
    QList<QLineEdit*> m_keys;
    QStackedWidget* m_stats = nullptr;
};

} // namespace velko
