/*
 * Gives goods picker dialogs their common parts: the box of staged rows, the goods search row, the
 * shortcut keys and the question on closing. Buttons and keys lead to the same PickerActions, so a
 * picker must fill in the four commands, because calling an empty std::function throws. The staged
 * rows live in the Staging object: the grid's current row is passed on to it, and closeEvent()
 * asks it whether rows would be left behind.
 */
#include "docframe/pickerparts.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/dockind.h"
#include "docframe/docui.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velko::doc {

StagedBox stagedBox(QDialog* d, QAbstractItemModel* model, Staging& staging, const PickerActions& a)
{
    StagedBox s;
    s.box = new QGroupBox(QStringLiteral("所选商品"), d);
    auto* rv = new QVBoxLayout(s.box);
    s.grid = new Grid(s.box);
    s.grid->setObjectName(QStringLiteral("cxGrid1View"));
    s.grid->setModel(model);
    rv->addWidget(s.grid, 1);
    auto* bh = new QHBoxLayout;
    s.modi = docButton(s.box, "btnModi", QStringLiteral("修改(F9)"));
    s.del = docButton(s.box, "btnDel", QStringLiteral("删除(Del)"));
    s.ok = docButton(s.box, "btnOK", QStringLiteral("确定(F5)"));
    s.cancel = docButton(s.box, "btnCancel", QStringLiteral("取消(Esc)"));
    for (QPushButton* b : {s.modi, s.del, s.ok, s.cancel})
        bh->addWidget(b);
    rv->addLayout(bh);
    // The lambda holds staging by reference, so that object must exist for as long as the grid can
    // report a row change.
    QObject::connect(s.grid, &Grid::currentRowChanged, d, [&staging](int r) { staging.rows().moveTo(r); });
    QObject::connect(s.grid, &Grid::rowDoubleClicked, d, guardedSlot(a.modi));
    QObject::connect(s.modi, &QPushButton::clicked, d, guardedSlot(a.modi));
    QObject::connect(s.del, &QPushButton::clicked, d, guardedSlot(a.del));
    QObject::connect(s.ok, &QPushButton::clicked, d, guardedSlot(a.ok));
    QObject::connect(s.cancel, &QPushButton::clicked, d, &QDialog::close);
    return s;
}

void goodsSearch(QWidget* parent, QHBoxLayout* row, QLabel*& caption, QLineEdit*& key)
{
    caption = new QLabel(QStringLiteral("输入商品编号或名称查询商品："), parent);
    caption->setObjectName(QStringLiteral("Label5"));
    row->addWidget(caption);
    key = new QLineEdit(parent);
    key->setObjectName(QStringLiteral("tkey"));
    key->setToolTip(QStringLiteral("可以输入商品编号、商品名称、名称简码进行查询"));
    installKeyFilter(key);
    row->addWidget(key, 1);
}

GoodsPicker::GoodsPicker(const DocKind& kind, QWidget* parent) : QDialog(parent), m_staging(kind)
{
    setWindowTitle(kind.pickerCaption);
    setFormFont(this);
}

void GoodsPicker::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_Delete: m_actions.del(); return;
        case Qt::Key_F9: m_actions.modi(); return;
        case Qt::Key_F8: m_actions.sele(); return;
        case Qt::Key_F5: m_actions.ok(); return;
        // Esc goes through close(), so that closeEvent() can put its question; QDialog's own
        // handling of the key would call reject() instead.
        case Qt::Key_Escape: close(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

void GoodsPicker::closeEvent(QCloseEvent* e)
{
    // Starts as true, so a close by OK or with nothing staged passes without a question. Yes
    // leaves the decision to takeOnClose(), No empties the staging, and another answer keeps the
    // dialog open.
    bool may = true;
    guarded([&] {
        if (m_closingByOk || !m_staging.hasRows())
            return;
        switch (prompt().questionYesNoCancel(kCaptionRemind, closeQuestion())) {
        case Answer::Yes: may = takeOnClose(); break;
        case Answer::No: m_staging.deleteAll(); break;
        default: may = false;
        }
    });
    gCanClose = may;
    if (may) {
        closed();
        e->accept();
        QDialog::closeEvent(e);
    } else {
        e->ignore();
    }
}

} // namespace velko::doc
