#pragma once
// The list grid of every document, list and report window: a table view over
// any QAbstractItemModel with footer totals, column chooser, sort, a quick
// filter, multi-select, saved layouts (Layout/NAME.ini) and Excel export.
//
// Columns are named by field: the model's horizontal header data in
// kFieldNameRole, or its display text when the model gives none. Numbers for
// sorting and footers come from kSortValueRole, or else the display value.
#include <QAbstractItemModel>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>

class QTableView;
class QSettings;

namespace velko {

inline constexpr int kFieldNameRole = Qt::UserRole + 101;
inline constexpr int kSortValueRole = Qt::UserRole + 102;

class GridProxy;
class GridFooter;

class Grid : public QWidget {
    Q_OBJECT
public:
    enum class FooterKind { None, Sum, Count, Text, Total };

    explicit Grid(QWidget* parent = nullptr);
    ~Grid() override;

    // The rows (not owned). Column settings made by field survive a new model
    // as far as its fields match.
    void setModel(QAbstractItemModel* model);
    QAbstractItemModel* model() const { return m_model; }
    QTableView* view() const { return m_view; }

    // Columns by field name (without letter case).
    QStringList fields() const;                 // model order
    int sourceColumn(const QString& field) const; // -1 when absent
    QString fieldAt(int sourceColumn) const;
    void setCaption(const QString& field, const QString& caption);
    QString caption(const QString& field) const;
    void setColumnVisible(const QString& field, bool visible);
    bool isColumnVisible(const QString& field) const;
    void hideColumns(const QStringList& fields);
    QStringList visibleFields() const;          // in shown order
    void setColumnWidth(const QString& field, int width);
    int columnWidth(const QString& field) const;
    void moveColumn(const QString& field, int visualIndex);
    // Display mask of a numeric column (formatFloat notation); empty: as the model shows it.
    void setColumnMask(const QString& field, const QString& mask);
    QString columnMask(const QString& field) const;
    void setColumnAlignment(const QString& field, Qt::Alignment a);
    // Editing in place (the model must accept setData); all columns are read-only by default.
    void setColumnEditable(const QString& field, bool editable = true);
    bool isColumnEditable(const QString& field) const;
    // Opens the column chooser (a check list of the captions).
    void showColumnChooser();
    // Row indicator showing the 1-based number of each shown row.
    void setRowNumbersVisible(bool on);
    // Colours or fonts of single cells: called for Qt::ForegroundRole,
    // BackgroundRole and FontRole; an invalid QVariant keeps the default.
    using CellStyler = std::function<QVariant(int sourceRow, const QString& field, int role)>;
    void setCellStyler(CellStyler styler);

    // Footer: one cell under each column.
    void setFooterVisible(bool on);
    bool isFooterVisible() const;
    void setFooterSum(const QString& field, const QString& mask = QString());
    void setFooterCount(const QString& field, const QString& prefix = QString());
    void setFooterText(const QString& field, const QString& text);
    // A total the caller computed (not the sum of the shown rows), shown and
    // exported as a sum is.
    void setFooterTotal(const QString& field, double total, const QString& mask = QString());
    void setFooterMask(const QString& field, const QString& mask);
    void clearFooter(const QString& field);
    // Red text for the footer cell (the style of total rows); on when a footer is set.
    void setFooterRed(const QString& field, bool red = true);
    bool isFooterRed(const QString& field) const;
    FooterKind footerKind(const QString& field) const;
    QString footerText(const QString& field) const; // as shown
    double footerValue(const QString& field) const; // the sum or total, or the count
    // Sum of `field` over the shown rows.
    double sum(const QString& field) const;

    // Rows as shown (after filter and sort).
    int rowCount() const;
    int sourceRow(int shownRow) const;
    int shownRow(int sourceRow) const; // -1 when filtered out
    QString cellText(int shownRow, const QString& field) const;
    // The horizontal alignment the column's cells are shown with (its first row's).
    Qt::Alignment cellAlignment(const QString& field) const;
    QVariant cellValue(int shownRow, const QString& field) const; // kSortValueRole or display
    int currentRow() const; // source row, -1 when none
    void setCurrentRow(int sourceRow);
    void setMultiSelect(bool on);
    QList<int> selectedRows() const; // source rows in selection order, the current row when none

    // Quick filter: the trimmed text anywhere in the chosen columns (any one),
    // without letter case; all columns when none are chosen. Empty shows all.
    void setFilterFields(const QStringList& fields);
    void setFilterText(const QString& text);
    QString filterText() const;

    // Sort: a click on a header sorts by that column. A handler that returns
    // true has sorted the rows itself (for example in the database) and the
    // grid keeps the model's order.
    using SortHandler = std::function<bool(const QString& field, Qt::SortOrder order)>;
    void setSortHandler(SortHandler h) { m_sortHandler = std::move(h); }
    void setSortingEnabled(bool on);
    void sortBy(const QString& field, Qt::SortOrder order = Qt::AscendingOrder);
    void clearSort();

    // Column widths follow the contents until the layout is edited or loaded.
    void setAutoColumnWidth(bool on);
    bool autoColumnWidth() const { return m_autoWidth; }
    void fitColumns();

    // Layout (order, widths, visibility, sort) in an .ini file.
    void saveLayout(QSettings& s) const;
    void loadLayout(QSettings& s);

    // Export of the visible columns (captions first) and every shown row:
    // numbers as numbers, a column of dates as dates.
    QStringList exportHeader() const;
    QList<QVariantList> exportRows() const;
    // The footer as the last row: sums, totals and bare counts as numbers, texts and
    // counts with their caption as shown; empty when no footer shows.
    QVariantList exportFooter() const;
    bool exportToFile(const QString& path, QString* error = nullptr) const;
    // Save dialog ("(*.xlsx)|*.xlsx|(*.xls)|*.xls"), then the export; shows failures.
    // Returns the path written, empty when cancelled or failed.
    QString exportToExcel(const QString& suggestedName = QString());

signals:
    void currentRowChanged(int sourceRow);
    void rowDoubleClicked(int sourceRow);
    void contextMenuRequested(const QPoint& globalPos);
    void filterChanged();

private:
    struct Column {
        QString caption;
        QString mask;
        bool hasAlign = false;
        Qt::Alignment align;
        FooterKind footer = FooterKind::None;
        QString footerArg; // mask of a sum or total, prefix of a count, or the text
        double footerTotal = 0;
        bool footerRed = false;
        bool editable = false;
    };
    Column& col(const QString& field);
    const Column* findCol(const QString& field) const;
    int proxyColumn(const QString& field) const { return sourceColumn(field); }
    void applyColumns();
    // A footer cell of `kind`: the mask of a sum, the prefix of a count or the text; red.
    void setFooter(const QString& field, FooterKind kind, const QString& arg);
    void refreshFooter();
    void onModelReset();
    void onHeaderClicked(int section);
    bool cellIsNumeric(int col) const;

    QTableView* m_view = nullptr;
    GridProxy* m_proxy = nullptr;
    GridFooter* m_footer = nullptr;
    QPointer<QAbstractItemModel> m_model;
    QHash<QString, Column> m_cols; // by lower-case field
    QHash<QString, bool> m_hidden;
    QStringList m_filterFields;
    bool m_autoWidth = true;
    bool m_sorting = true;
    SortHandler m_sortHandler;
    CellStyler m_styler;
    QString m_sortField;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    friend class GridFooter;
    friend class GridProxy;
};

// Tips dialog of the layout definition. The layout protocol with its flag
// (showGridMsg, saveGridLayout, loadGridLayout) lives in core/gridlayout.h.
class TF_GridMsg : public QDialog {
    Q_OBJECT
public:
    explicit TF_GridMsg(QWidget* parent = nullptr);
    void setFontSize(int pointSize) { m_fontSize = pointSize; }
    // True after "确定(F5)" (or F5) closed it.
    bool confirmed() const { return m_confirmed; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void btnOKClick();
    int m_fontSize = 0;
    bool m_confirmed = false;
    friend bool runGridMsg(Grid& grid, int fontSize);
};

// The dialog, created at first use and kept for the run.
TF_GridMsg& F_GridMsg();

// Shows the tips dialog modally (font size `fontSize` when > 0); true when
// the operator confirmed. The grid's automatic column width goes off either way.
bool runGridMsg(Grid& grid, int fontSize = 0);
// <programDir>/Layout/NAME.ini; path characters in the name are replaced.
QString gridLayoutPath(const QString& name);
// Stores the grid's layout under `name`, replacing the file (the Layout folder
// is made when missing). False with `error` set when it cannot be written.
bool saveGridLayoutFile(const QString& name, const Grid& grid, QString* error = nullptr);
// Restores the saved layout when there is one (automatic column width off) and
// returns true; otherwise leaves the grid as designed.
bool loadGridLayoutFile(const QString& name, Grid& grid);

} // namespace velko
