#pragma once
// What the goods pickers of the frame share (the trade DocPicker and the
// StockPicker): the box of staged rows with its buttons, the keys, and the
// question on closing with rows staged. A picker derives from GoodsPicker,
// fills m_actions with its commands and builds its box with stagedBox().
#include "docframe/dochost.h"
#include "docframe/docwidgetsfwd.h"
#include "docframe/staging.h"

#include <QDialog>
#include <functional>

class QAbstractItemModel;

namespace velko::doc {

// A picker's commands.
struct PickerActions {
    std::function<void()> sele, modi, del, ok;
};

// The box "所选商品": the staged grid (cxGrid1View) over `model`, and
// 修改(F9), 删除(Del), 确定(F5) and 取消(Esc), which closes `d`. The grid's
// current row is the staging's; a double-click changes the row. Each
// command runs guarded.
struct StagedBox {
    QGroupBox* box = nullptr;
    Grid* grid = nullptr;
    QPushButton *modi = nullptr, *del = nullptr, *ok = nullptr, *cancel = nullptr;
};
StagedBox stagedBox(QDialog* d, QAbstractItemModel* model, Staging& staging, const PickerActions& a);

// The goods search of a picker's list box, added to `row`: its caption
// (Label5) and the search edit (tkey) with the key filter.
void goodsSearch(QWidget* parent, QHBoxLayout* row, QLabel*& caption, QLineEdit*& key);

// Delete, F9, F8 and F5 run the picker's del, modi, sele and ok; Esc
// closes it. Closed with rows staged, other than by its OK, it asks its
// closeQuestion(): Yes takes them (takeOnClose(), whose false keeps it
// open), No deletes them, Cancel keeps it open; gCanClose says the outcome.
class GoodsPicker : public QDialog, public StagingHost {
    Q_OBJECT
public:
    // Titled with the kind's pickerCaption, in the forms' font.
    GoodsPicker(const DocKind& kind, QWidget* parent);
    Staging& staging() override { return m_staging; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    virtual QString closeQuestion() const = 0;
    virtual bool takeOnClose() = 0;
    // After a close was let through.
    virtual void closed() {}

    Staging m_staging;
    PickerActions m_actions;
    bool m_closingByOk = false;
};

} // namespace velko::doc
