#include "platform/wraprow.h"

#include <QHBoxLayout>

namespace velko {

namespace {

int stretchOf(const QBoxLayout* l)
{
    int n = 0;
    for (int i = 0; i < l->count(); ++i)
        n += l->stretch(i);
    return n;
}

} // namespace

WrapRow::WrapRow()
    : m_line1(new QHBoxLayout), m_line2(new QHBoxLayout), m_first(new QHBoxLayout), m_rest(new QHBoxLayout)
{
    setContentsMargins(0, 0, 0, 0);
    addLayout(m_line1);
    addLayout(m_line2);
    m_line1->addLayout(m_first);
    m_line1->addLayout(m_rest);
}

int WrapRow::oneLineWidth() const
{
    const int gap = std::max(0, m_line1->spacing());
    return m_first->minimumSize().width() + gap + m_rest->minimumSize().width();
}

QSize WrapRow::minimumSize() const
{
    // The height of the lines shown now: a wrap made at a narrow width
    // asks for its second line's room.
    const QSize now = QVBoxLayout::minimumSize();
    const int two = std::max(m_first->minimumSize().width(), m_rest->minimumSize().width());
    return QSize(std::min(now.width(), two), now.height());
}

void WrapRow::setGeometry(const QRect& r)
{
    setWrapped(r.width() < oneLineWidth());
    // The surplus goes where the parts' own stretches send it.
    m_line1->setStretchFactor(m_first, stretchOf(m_first));
    (m_wrapped ? m_line2 : m_line1)->setStretchFactor(m_rest, stretchOf(m_rest));
    QVBoxLayout::setGeometry(r);
}

void WrapRow::setWrapped(bool on)
{
    if (on == m_wrapped)
        return;
    m_wrapped = on;
    // Each line keeps its fields at their size, the room after them left empty.
    auto clear = [](QHBoxLayout* line, int from) {
        while (line->count() > from)
            if (QLayoutItem* item = line->takeAt(from); item && !item->layout())
                delete item;
    };
    clear(m_line1, 1);
    clear(m_line2, 0);
    if (on) {
        m_line1->addStretch();
        m_line2->addLayout(m_rest);
        m_line2->addStretch();
    } else {
        m_line1->addLayout(m_rest);
    }
}

} // namespace velko
