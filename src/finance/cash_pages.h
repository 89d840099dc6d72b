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
class QHBoxLayout;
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
// FormActivate.
class CashTwoPageWindow : public QDialog {
    Q_OBJECT
public:
    CashTwoPageWindow(const char* objectName, const QString& title, QWidget* parent);
    ~CashTwoPageWindow() override;

    QTabWidget* cxPage = nullptr;
    QRadioButton *rMxb = nullptr, *rHzb = nullptr;
    DateRangeBar range1, range2;
    std::unique_ptr<BoundGrid> pending, detail, summary;

    virtual void FormActivate() = 0;
    virtual void btnSearch1Click() = 0;
    virtual void btnSearch2Click() = 0;

protected:
    // The two pages, built by the subclass, under their captions.
    void addPages(QWidget* first, const QString& firstTitle, QWidget* second, const QString& secondTitle);

    // A page under construction: its rows top to bottom, a grid last.
    struct Page {
        QWidget* widget = nullptr;
        QVBoxLayout* rows = nullptr;
    };
    Page newPage();
    struct Button {
        QPushButton** into; // the window's member
        const char* name;
        QString text;
        std::function<void()> click;
    };
    enum class Views { None, DetailFirst, SummaryFirst };
    // The page's button row: `buttons` left to right, on the statistics page
    // the two views' radio buttons after them in the window's order.
    void addButtonRow(const Page& p, const QList<Button>& buttons, Views views = Views::None);
    // A field of a search row: its label and the call that makes it on the
    // page. Fields are made in row order, so Tab walks the row as it reads.
    using SearchField = QPair<QString, std::function<QWidget*(QWidget* page)>>;
    // The search row of page `n`: "查询日期：" and its period range<n>
    // (edits tdate<n>1, tdate<n>2, button btnMenu<n>), the fields, then
    // "查询(F2)" (btnSearch<n>).
    void addSearchRow(const Page& p, int n, const QList<SearchField>& fields);
    // The pending grid (set by then) fills the rest of the page: its pop-up
    // runs `approve` as "审核(&Z)" (then the layout item of `layoutName`), a
    // double-click runs `modify`.
    void addPendingGrid(const Page& p, std::function<void()> approve, std::function<void()> modify,
                        const QString& layoutName = {});
    // The detail and summary grids (both set by then) fill the rest of the
    // page, one shown at a time; the detail's pop-up runs `unApprove` as
    // "取消审核(&Z)" (then the layout item of `layoutName`).
    void addStatisticsGrids(const Page& p, std::function<void()> unApprove, const QString& layoutName = {});
    // The approval buttons and the pop-ups' approval items follow position
    // `right` of the wlzk rights.
    void applyApprovalRight(int right, std::initializer_list<QPushButton*> buttons);

    // The row handlers both windows have. Each needs rows in its list (and
    // `gate` enabled), asks its question, acts on the current row's number,
    // then lists again.
    void deletePending(const std::function<void(const QString&)>& remove);
    void approvePending(QPushButton* gate, const std::function<void(const QString&)>& approve);
    // In the detail view only; `mayAsk` sees the number first and may stop
    // there (telling the operator itself).
    void unApproveDetail(QPushButton* gate, const std::function<bool(const QString&)>& mayAsk,
                         const std::function<void(const QString&)>& unApprove);

    BoundGrid& shownStatistics() const;
    bool detailShown() const;
    // Both periods from the first of this month to today.
    void resetPeriods();
    // The statistics page in its detail view, searched.
    void showStatistics();
    // Exports the pending list or the view shown under `title`.
    void exportGrid(BoundGrid& g, const QString& title);
    // The list prints of the window's templates `base`: the pending list
    // (<base>dsh) over the first page's period, the view shown (<base>mxb,
    // <base>hzb) over the second's; nothing without rows.
    void printPendingList(const QString& base);
    void printStatistics(const QString& base);

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QStackedWidget* m_stats = nullptr;
};

} // namespace velko
