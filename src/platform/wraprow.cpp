#include "platform/wraprow.h"

#include <QHBoxLayout>
#include <QSpacerItem>

namespace velko {

namespace {

// The smallest width of items [from, to) of `line`, counted as the row counts
// it: hidden widgets take nothing, spacing only between shown items.
int widthOf(const QHBoxLayout* line, int from, int to)
{
    const int gap = std::max(0, line->spacing());
    int w = 0;
    bool seen = false;
    for (int i = from; i < to; ++i) {
        QLayoutItem* item = line->itemAt(i);
        if (item->isEmpty() && item->widget())
            continue;
        w += item->minimumSize().width();
        if (!item->isEmpty()) {
            if (seen)
                w += gap;
            seen = true;
        }
    }
    return w;
}

// Moves items [from, end) of `a` to the end of `b`, each with its stretch.
void moveItems(QHBoxLayout* a, int from, QHBoxLayout* b)
{
    while (a->count() > from) {
        const int stretch = a->stretch(from);
        QLayoutItem* item = a->takeAt(from);
        if (QLayout* l = item->layout())
            b->addLayout(l, stretch);
        else {
            b->addItem(item);
            b->setStretch(b->count() - 1, stretch);
        }
    }
}

} // namespace

WrapRow::WrapRow() : m_line1(new QHBoxLayout), m_line2(new QHBoxLayout)
{
    setContentsMargins(0, 0, 0, 0);
    addLayout(m_line1);
    addLayout(m_line2);
}

void WrapRow::breakHere()
{
    if (m_break)
        return;
    m_break = new QSpacerItem(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_line1->addItem(m_break);
}

QSize WrapRow::minimumSize() const
{
    const QSize now = QVBoxLayout::minimumSize();
    if (m_wrapped || !m_break)
        return now;
    // On one line: narrow enough for the two lines it would wrap into.
    const int at = m_line1->indexOf(m_break);
    const int two = std::max(widthOf(m_line1, 0, at), widthOf(m_line1, at + 1, m_line1->count()));
    return QSize(std::min(now.width(), two), now.height());
}

QSize WrapRow::sizeHint() const
{
    if (!m_wrapped)
        return QVBoxLayout::sizeHint();
    // The height stays the two lines' (a hint is never below the minimum).
    const int oneLine = m_line1->sizeHint().width() + std::max(0, m_line1->spacing()) + m_line2->sizeHint().width();
    return QSize(oneLine, QVBoxLayout::sizeHint().height());
}

void WrapRow::setGeometry(const QRect& r)
{
    if (m_break) {
        if (!m_wrapped && r.width() < m_line1->minimumSize().width()) {
            m_oneLine = m_line1->minimumSize().width();
            setWrapped(true);
        } else if (m_wrapped && r.width() >= m_oneLine) {
            setWrapped(false);
        }
    }
    QVBoxLayout::setGeometry(r);
}

void WrapRow::setWrapped(bool on)
{
    m_wrapped = on;
    const int at = m_line1->indexOf(m_break);
    if (on) {
        moveItems(m_line1, at + 1, m_line2);
        // Each line keeps its fields at their size, the room after them left empty.
        m_line1->addStretch();
        m_line2->addStretch();
    } else {
        delete m_line1->takeAt(at + 1);
        delete m_line2->takeAt(m_line2->count() - 1);
        moveItems(m_line2, 0, m_line1);
    }
}

} // namespace velko
