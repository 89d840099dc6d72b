#pragma once
// The list window frame: the shape of the goods, customer, supplier,
// employee, warehouse, bill-of-materials and dictionary lists.
//
// It owns a DataSet shown in a Grid, a search edit with the key filter, a
// button bar whose actions the grid's pop-up menu mirrors, and the standard
// keys. A new list is a subclass that gives its statement and its actions:
//
//   class TF_Ckgl : public ListWindow {
//   public:
//       explicit TF_Ckgl(QWidget* parent) : ListWindow(spec(), parent) {
//           addAction({"add", "增加", "增加(&I)", false, false, [this] { btnAddClick(); }});
//           addAction({"modi", "修改", "修改(&L)", true, false, [this] { btnModiClick(); }});
//           setModifyAction("modi");           // double click
//           finishActions();                   // builds buttons and pop-up
//       }
//   protected:
//       SortableSql listSql(const QString& key, SqlParams& p) override {
//           SortableSql s{"select * from jxc_ckxx where 1=1", "id"};
//           if (!key.isEmpty())
//               s.base += " and " + likeAnyOf({"ck_name", "ck_sn"}, key, p);
//           return s;
//       }
//   };
//
// Spec fields:
//   searchOnEnter  true: Enter and the search button query the database
//                  again with the key (listSql gets it); false: every change
//                  of the edit filters the rows already read on filterFields
//                  (the trimmed, upper-cased key anywhere in any of them,
//                  without letter case) and listSql always gets an empty key.
//   focusKey       the key that puts the focus into the search edit (F2 by
//                  default; the goods list uses F6). Esc closes the window.
//   layoutName     the saved grid layout, applied at every opening; the
//                  pop-up gets "定义列表布局(&B)" / "保存当前列表布局(&B)".
//   countField     footer: the number of rows under that column, and
//                  countLabelField/countLabel a text ("商品合计:") under another.
// Sorting by a column header queries again with "order by <field>" (the
// field mapped through sortExpression); the rows' order is the database's.
// Every action and handler runs inside guarded(), so an error is shown and
// the window stays. FormActivate() runs at every opening (showEvent), never
// when a dialog opened from the window closes.
#include "core/dataset.h"
#include "core/helpers.h"
#include "platform/report_data.h"

#include <QDialog>
#include <QMap>
#include <functional>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;

namespace velko {

class DataSetModel;
class Grid;
namespace report {
class Report;
}

struct ListAction {
    QString key;                  // stable name: "add", "modi", "dele", ...
    QString button;               // caption on the button bar; empty: no button
    QString menu;                 // caption in the pop-up; empty: not in the pop-up
    bool needsRows = true;        // does nothing while the list is empty
    bool separatorBefore = false; // a separator before it in the pop-up
    std::function<void()> run;
};

struct ListSpec {
    QString title;
    QString layoutName;
    QString searchLabel;          // label before the search edit; empty: no search row
    QString searchHint;           // placeholder text of the edit
    QStringList filterFields;     // filter-as-you-type fields
    bool searchOnEnter = false;
    int focusKey = Qt::Key_F2;
    QList<QPair<QString, QString>> columns; // field, caption, in design order
    QStringList hiddenFields;
    QString countField;           // footer count
    QString countLabelField;      // footer text
    QString countLabel;
    QSize size{1000, 640};
    // The statement of the list for a key (see ListWindow::listSql), when it
    // needs nothing of the window's state; a window whose statement does
    // overrides listSql instead.
    std::function<SortableSql(const QString& key, SqlParams& params)> sql;
};

// A list's statement that is the same whatever the key.
inline std::function<SortableSql(const QString&, SqlParams&)> fixedListSql(QString base, QString orderBy)
{
    return [b = std::move(base), o = std::move(orderBy)](const QString&, SqlParams&) { return SortableSql{b, o}; };
}

// LIKE with typed text: "%" + key + "%" with the key's own \ % _ escaped, so
// they match literally; the statement says "upper(col) like ? escape '\'"
// (kLikeEscape) and the key is upper-cased, which matches without letter
// case on every engine. likePrefix: key + "%".
QString likeEscaped(const QString& key);
QString likePrefix(const QString& key);
inline constexpr const char* kLikeEscape = " escape '\\'";
// "(upper(f1) like ? escape '\' or upper(f2) like ? ...)" and the key once per field.
QString likeAnyOf(const QStringList& fields, const QString& key, SqlParams& params);

// The company variables of list prints: comName, comTele, comLxr, comNote, comAddress.
void setCompanyVars(report::Report& report);
// programDir()/report/<file>.
QString reportTemplatePath(const QString& file);

// A grid's visible columns, captions, shown rows and footers for the report
// engine (the list prints with an automatic table). Not owned; must outlive
// the print.
class GridReportData : public report::ReportData {
public:
    explicit GridReportData(const Grid& grid);
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    QStringList captions() const override { return m_captions; }
    QStringList footers() const override { return m_footers; }
    QStringList bands() const override { return m_bands; }
    QVector<Qt::Alignment> alignments() const override { return m_aligns; }

private:
    const Grid& m_grid;
    QStringList m_fields, m_captions, m_footers, m_bands;
    QVector<Qt::Alignment> m_aligns;
};

class ListWindow : public QDialog {
    Q_OBJECT
public:
    explicit ListWindow(ListSpec spec, QWidget* parent = nullptr);
    ~ListWindow() override;

    const ListSpec& spec() const { return m_spec; }
    DataSet& dataSet() { return m_ds; }
    Grid* grid() const { return m_grid; }
    QLineEdit* searchEdit() const { return m_search; }
    QPushButton* searchButton() const { return m_searchBtn; }
    QLabel* searchLabel() const { return m_searchLabel; }
    QMenu* popup() const { return m_popup; }

    // Actions: add them, then finishActions() builds buttons and the pop-up.
    void addAction(ListAction a);
    void finishActions();
    QPushButton* button(const QString& key) const;
    QAction* menuAction(const QString& key) const;
    // Runs an action as its button would (the row test included).
    void runAction(const QString& key);
    // The action a double click on a row runs.
    void setModifyAction(const QString& key) { m_modifyKey = key; }
    // Extra buttons that are no action go after these on the bar.
    QHBoxLayout* buttonBar() const { return m_buttonBar; }
    // Extra controls after the search button (check boxes).
    QHBoxLayout* searchRow() const { return m_searchRow; }
    // A panel left of the grid (class tree); the window takes it.
    void setSidePanel(QWidget* panel);
    // Puts the grid into a group box titled `title`.
    void setGridTitle(const QString& title);

    // The trimmed, upper-cased text of the search edit.
    QString searchKey() const;
    void setSearchOnEnter(bool on);
    bool searchOnEnter() const { return m_spec.searchOnEnter; }

    // Queries again with the current key (search-on-Enter) or without one,
    // keeping the order chosen by the grid. The row filter stays.
    void selectData();
    // The search as its button runs it: re-query or quick filter.
    void runSearch();
    // Filters the rows read; an empty filter shows all.
    void setRowFilter(DataSet::RowFilter f);
    // The quick filter on filterFields (any one contains `key`).
    void applyQuickFilter(const QString& key);

    // The current row's field; empty without rows.
    QString currentText(const QString& field) const;
    bool hasRows() const { return !m_ds.isEmpty(); }
    // Moves the grid's current row to the row whose field equals `value`.
    bool locateRow(const QString& field, const QString& value);
    // Rows selected in the grid (dataset rows), the current one when none.
    QList<int> selectedRows() const;

    // Exports the grid through the save dialog.
    QString exportList();
    // Loads report/<file>, sets the company variables and `vars`, gives the
    // grid as `datasetName` and shows the preview (or prints, by the hook).
    void printList(const QString& file, const QString& datasetName, const QMap<QString, QString>& vars = {});

    // Hook for tests and callers: set it up as the main window's opening does.
    void activate() { FormActivate(); }

protected:
    // The statement of the list for `key` (always empty in filter-as-you-type
    // mode); "?" placeholders take `params`. The ListSpec's sql unless overridden.
    virtual SortableSql listSql(const QString& key, SqlParams& params);
    // The ORDER BY text of a sorted column; empty refuses that column.
    virtual QString sortExpression(const QString& field) const;
    // Every opening: the base clears the search and the sort, queries, puts
    // the columns in design order and loads the saved layout. Subclasses that
    // show or hide columns by parameters do so after calling it.
    virtual void FormActivate();
    // After every query or filter (footers, enabled buttons).
    virtual void afterRefresh() {}
    // Before the pop-up shows (check states, captions).
    virtual void beforePopup() {}

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void buildLayout();
    // Design order and visibility of the columns, the footer counts.
    void applyDesign();
    void onSort(const QString& field, Qt::SortOrder order);
    void showPopup(const QPoint& pos);

    ListSpec m_spec;
    DataSet m_ds;
    DataSetModel* m_model = nullptr;
    Grid* m_grid = nullptr;
    QLineEdit* m_search = nullptr;
    QPushButton* m_searchBtn = nullptr;
    QLabel* m_searchLabel = nullptr;
    QHBoxLayout* m_searchRow = nullptr;
    QHBoxLayout* m_buttonBar = nullptr;
    QHBoxLayout* m_body = nullptr;
    QWidget* m_gridBox = nullptr;
    QMenu* m_popup = nullptr;
    QAction* m_layoutAction = nullptr;
    QVector<ListAction> m_actions;
    QMap<QString, QPushButton*> m_buttons;
    QMap<QString, QAction*> m_menuActions;
    QString m_modifyKey;
    QString m_orderBy; // chosen by the grid's sort; empty: the statement's own
    bool m_applyingLayout = false;
};

} // namespace velko
