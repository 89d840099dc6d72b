#include "platform/typedvalue.h"

#include <QAbstractSpinBox>
#include <QWidget>

namespace velko {

void commitFocusedBox(const QWidget* window)
{
    // The focus may be on the box's own line edit.
    for (QWidget* w = window ? window->focusWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto* box = qobject_cast<QAbstractSpinBox*>(w)) {
            box->interpretText();
            return;
        }
        if (w->isWindow())
            return;
    }
}

} // namespace velko
