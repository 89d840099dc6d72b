/*
 * Adapts the document window for order kinds: widgets registered as hidden are hidden at once and
 * again after each show that the program itself causes, and Enter in the barcode edit first
 * shortens its text with cutBarcode before the base window handles the key.
 */
#include "docframe/orderwindow.h"

#include "docframe/docentry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko::doc {

OrderWindow::OrderWindow(const DocKind& kind, const DocForms& forms, QWidget* parent) : DocWindow(kind, forms, parent)
{
    tSptm->installEventFilter(this);
    keepHidden(btnCgdImport);
}

void OrderWindow::keepHidden(QWidget* w)
{
    m_hidden << w;
    adjust();
}

void OrderWindow::adjust()
{
    for (QWidget* w : m_hidden)
        w->hide();
}

void OrderWindow::showEvent(QShowEvent* e)
{
    DocWindow::showEvent(e);
    // The activation shows the commands by the rights; these stay hidden.
    if (!e->spontaneous())
        adjust();
}

bool OrderWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == tSptm && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        // An event filter runs before the edit gets the key, so whatever reacts to Enter reads the
        // shortened text.
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            tSptm->setText(cutBarcode(tSptm->text()));
    }
    return DocWindow::eventFilter(o, e);
}

} // namespace velko::doc
