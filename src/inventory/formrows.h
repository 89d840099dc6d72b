#pragma once
// Builders of the rows the inventory windows and dialogs are laid out in.
#include <QBoxLayout>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

#include <initializer_list>
#include <utility>

namespace velko {

// `caption`, then `w`, in `row`; returns `w`.
template <class W>
W* addLabelled(QBoxLayout* row, QWidget* parent, const QString& caption, W* w)
{
    row->addWidget(new QLabel(caption, parent));
    row->addWidget(w);
    return w;
}

// Each caption, then its field, in `row`.
inline void addLabelledFields(QBoxLayout* row, QWidget* parent,
                              std::initializer_list<std::pair<QString, QWidget*>> fields)
{
    for (const auto& [caption, w] : fields)
        addLabelled(row, parent, caption, w);
}

// A new W named `name`, in `form` under `caption`.
template <class W>
W* addFormField(QFormLayout* form, QWidget* parent, const QString& caption, const char* name)
{
    auto* w = new W(parent);
    w->setObjectName(QLatin1String(name));
    form->addRow(caption, w);
    return w;
}

// A warehouse combo `name`, at least `minWidth` wide.
inline QComboBox* ckCombo(QWidget* parent, const char* name, int minWidth)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setMinimumWidth(minWidth);
    return c;
}

// That combo after its caption in `row`.
inline QComboBox* addCkCombo(QBoxLayout* row, QWidget* parent, const QString& caption, const char* name, int minWidth)
{
    return addLabelled(row, parent, caption, ckCombo(parent, name, minWidth));
}

} // namespace velko
