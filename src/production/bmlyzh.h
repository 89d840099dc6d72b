#pragma once
// The requisition window's fourth tab "综合查询": the lines of approved
// requisitions of a period with their returned and consumed quantities,
// searched by number, note or goods and narrowed to a department; view,
// print and export.
#include "core/dataset.h"
#include "docframe/doclists.h"

#include <QWidget>

class QDateEdit;
class QLineEdit;
class QPushButton;

namespace velko {

class Grid;

namespace doc {
class DocWindow;
class PartyPane;
} // namespace doc

// The statement of the list: every approved requisition line dated in
// [from, to] whose number, note, goods code, short name or name holds `key`,
// of a department whose name holds `dept` (empty: any), newest first.
doc::BoundSql bmlyLinesSql(const QDate& from, const QDate& to, const QString& key, const QString& dept);

class BmlyCxTab : public QWidget {
    Q_OBJECT
public:
    BmlyCxTab(doc::DocWindow& window, QWidget* parent);
    ~BmlyCxTab() override;

    // The tab became current: the list is searched again.
    void activate();
    // The window's activation: key cleared, this month to today.
    void reset();
    void btnSearch4Click();
    void btn_ChaKan4Click();
    void btn_Prin4Click();
    void btn_Export4Click();

    DataSet& lines() { return m_lines; }

    QDateEdit *tdate41 = nullptr, *tdate42 = nullptr;
    QLineEdit *tKey4 = nullptr, *tBmmc4 = nullptr;
    QPushButton *btnBm3 = nullptr, *btnSearch4 = nullptr, *btn_ChaKan4 = nullptr, *btn_Prin4 = nullptr,
                *btn_Export4 = nullptr, *btn_Exit4 = nullptr;
    doc::PartyPane* cxPanelBm = nullptr;
    Grid* cxGrid42View = nullptr;

private:
    doc::DocWindow& m_w;
    DataSet m_lines;
};

} // namespace velko
