#pragma once
// Pieces the cash book and the income and expense window share: a grid over
// a shared dataset that shows its listed columns in order (every other
// field hidden), buttons on a row, the grid's pop-up with the layout item,
// list prints and the digit-box vouchers.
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
    // "查询日期：" and the period of page `n` (edits tdate<n>1, tdate<n>2, button btnMenu<n>).
    DateRangeBar addPeriod(QHBoxLayout* row, QWidget* page, int n, std::function<void()> search);
    // The two views' radio buttons on `row`, in the window's order.
    void addViewRadios(QHBoxLayout* row, QWidget* page, bool summaryFirst);
    // The stack of the detail and summary grids (both set by then).
    QWidget* statisticsStack(QWidget* page);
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
