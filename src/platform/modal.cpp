#include "platform/modal.h"
#include "platform/screenfit.h"

#include <QAbstractItemView>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace velko {
namespace {
ModalHandler& handler()
{
    static ModalHandler h;
    return h;
}

bool isField(const QWidget* w)
{
    if (qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w) || qobject_cast<const QTabBar*>(w) ||
        qobject_cast<const QTabWidget*>(w) || qobject_cast<const QScrollBar*>(w) ||
        qobject_cast<const QAbstractItemView*>(w))
        return false;
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w))
        return !e->isReadOnly();
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w))
        return !e->isReadOnly();
    // A scroll area holds fields; it is none itself.
    return !qobject_cast<const QAbstractScrollArea*>(w);
}

// The first field of the window in tab order that can take the focus.
QWidget* firstField(QWidget* win)
{
    for (QWidget* w = win->nextInFocusChain(); w && w != win; w = w->nextInFocusChain())
        if (w->window() == win && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(win) &&
            isField(w))
            return w;
    return nullptr;
}

// A dialog opens with the focus in its first field unless its own set-up at
// the showing chose one: what was typed before the first click would go to
// a button otherwise. A reopened dialog forgets the focus of its last use.
const char* const kFirstFieldName = "firstFieldFocus";

class FirstFieldFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        auto* win = static_cast<QWidget*>(o);
        if (e->type() == QEvent::Show && !e->spontaneous()) {
            if (win->property("firstFieldShown").toBool() && firstField(win))
                if (QWidget* f = win->focusWidget())
                    f->clearFocus();
            win->setProperty("firstFieldShown", true);
        } else if (e->type() == QEvent::ShowToParent) {
            // Sent after the show event, so after the dialog's own set-up.
            QWidget* f = win->focusWidget();
            if (!f || !isField(f))
                if (QWidget* first = firstField(win))
                    first->setFocus(Qt::TabFocusReason);
        }
        return false;
    }
};
} // namespace

void focusFirstFieldOnShow(QDialog& dlg)
{
    if (dlg.findChild<QObject*>(QLatin1String(kFirstFieldName), Qt::FindDirectChildrenOnly))
        return;
    auto* f = new FirstFieldFocus(&dlg);
    f->setObjectName(QLatin1String(kFirstFieldName));
    dlg.installEventFilter(f);
}

int runModal(QDialog& dlg)
{
    fitWindowToScreen(&dlg);
    focusFirstFieldOnShow(dlg);
    if (auto& h = handler())
        return h(dlg);
    return dlg.exec();
}

ModalHandler setModalHandler(ModalHandler h)
{
    ModalHandler old = std::move(handler());
    handler() = std::move(h);
    return old;
}

} // namespace velko
