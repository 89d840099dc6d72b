#pragma once
// A row of fields and buttons that keeps one line while its window is wide
// enough and breaks onto a second line when it is not (a small screen), so
// the window need not scroll sideways. On one line it is the plain row its
// items make, laid out as it always was.
#include <QVBoxLayout>

class QHBoxLayout;
class QSpacerItem;

namespace velko {

class WrapRow : public QVBoxLayout {
public:
    WrapRow();
    // The row: items go in as into any row.
    QHBoxLayout* line() const { return m_line1; }
    // Where the second line starts when the row wraps; items added later follow it.
    void breakHere();
    bool wrapped() const { return m_wrapped; }

    QSize minimumSize() const override;
    // As wide as the one line, wrapped or not: a window sizes itself by it
    // before it knows its width.
    QSize sizeHint() const override;
    void setGeometry(const QRect& r) override;

private:
    void setWrapped(bool on);

    QHBoxLayout* m_line1;
    QHBoxLayout* m_line2;
    QSpacerItem* m_break = nullptr;
    bool m_wrapped = false;
    int m_oneLine = 0; // the one line's smallest width when it last wrapped
};

} // namespace velko
