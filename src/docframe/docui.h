#pragma once
// Small widget helpers shared by the frame's windows.
#include <QPushButton>

namespace velko::doc {

// A push button with an object name that never becomes the dialog's default.
inline QPushButton* docButton(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace velko::doc
