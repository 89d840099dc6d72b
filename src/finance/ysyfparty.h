#pragma once
// The party picker panel of the voucher and accounts windows: the parties
// of one side (not forbidden, under the warehouse binding), filtered by what
// is typed in the window's name box; 确定(F5) or a double click picks.
#include "core/dataset.h"
#include "finance/ysyfkind.h"

#include <QWidget>
#include <functional>

class QBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPushButton;

namespace velko {
class DataSetModel;
class Grid;
} // namespace velko

namespace velko::fin {

class PartyPicker : public QWidget {
    Q_OBJECT
public:
    PartyPicker(const PartySide& side, QWidget* parent);
    ~PartyPicker() override;

    // Reloads the parties (the windows do it at every opening).
    void reload();
    // Shows the panel unfiltered (the button beside the name box).
    void open();
    // Shows the panel filtered on name and mnemonic (the supplier side also the code).
    void filter(const QString& text);
    // Takes the current row: picked(code, name) and the panel hides.
    void confirm();

    Grid* grid() const { return m_grid; }
    DataSet& parties() { return m_parties; }
    QPushButton *btnOK = nullptr, *btnExit = nullptr;

signals:
    void picked(const QString& sn, const QString& name);

private:
    const PartySide& m_side;
    DataSet m_parties;
    DataSetModel* m_model = nullptr;
    Grid* m_grid = nullptr;
};

// The party and key part of a finance window's search row: "客户名称：" with
// its box (tKhName1 / tkey) and picker button, "单据号/备注：" with its box
// (tkey / tkey2), and 查询(F2). Typing in the name box filters the picker,
// the button opens it.
struct PartyKeyRow {
    QLineEdit* name = nullptr;
    QPushButton* pickButton = nullptr;
    QLineEdit* key = nullptr;
    QPushButton* search = nullptr;
};
PartyKeyRow addPartyKeyRow(QBoxLayout* row, QWidget* owner, const PartySide& side, PartyPicker* picker);

// The keys of a window with a picker: while it shows Esc hides it and F5
// picks; otherwise F2 runs `search`; Enter starts nothing. True when handled.
bool handleFinanceKeys(QKeyEvent* e, PartyPicker* picker, const std::function<void()>& search);

// Shows `columns` (field, caption) in that order and hides the rest.
void showGridColumns(Grid* grid, const QList<QPair<QString, QString>>& columns);

} // namespace velko::fin
