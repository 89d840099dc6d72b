#pragma once
// The party picker panel of the voucher and accounts windows: the parties
// of one side (not forbidden, under the warehouse binding), filtered by what
// is typed in the window's name box; 确定(F5) or a double click picks. The
// shape of those windows around it.
#include "core/dataset.h"
#include "finance/ysyfkind.h"

#include <QDialog>
#include <QMap>
#include <QWidget>
#include <functional>

class QBoxLayout;
class QDateEdit;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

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

// The shape of the voucher and accounts windows: buttons kept by name, the
// search row of the period (tdate11, tdate12, btnMenu1) with the party and
// key, the picker under it; a pick is remembered, written to the side's
// global and the name box, and searched. Every opening (not the return from
// one of the window's own dialogs) runs FormActivate; the finance keys.
class PartyListWindow : public QDialog {
    Q_OBJECT
public:
    PartyListWindow(const PartySide& side, QWidget* parent);
    ~PartyListWindow() override;

    virtual void FormActivate() = 0;
    virtual void btnSearch1Click() = 0;

    PartyPicker* picker() const { return m_picker; }
    QLineEdit* nameEdit() const { return tKhName1; }
    QLineEdit* keyEdit() const { return tkey; }
    QDateEdit* dateFrom() const { return tdate11; }
    QDateEdit* dateTo() const { return tdate12; }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    // The party picked since the window opened.
    const QString& pickedSn() const { return m_pickedSn; }

protected:
    // A button on `bar`, kept under its name, that runs `click` guarded.
    QPushButton* addButton(QBoxLayout* bar, const char* name, const QString& text, std::function<void()> click);
    // The search row, then the picker, on `root`.
    void addSearchRow(QVBoxLayout* root);
    // The start of every opening: nothing picked, the picker hidden and
    // reloaded, this month, the name and key boxes empty.
    void resetSearch();

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    const PartySide& m_side;
    PartyPicker* m_picker = nullptr;
    QLineEdit *tKhName1 = nullptr, *tkey = nullptr;
    QDateEdit *tdate11 = nullptr, *tdate12 = nullptr;
    QMap<QString, QPushButton*> m_buttons;
    QString m_pickedSn, m_pickedName;
};


} // namespace velko::fin
