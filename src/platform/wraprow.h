#pragma once
// A row of fields and buttons that keeps one line while its window is wide
// enough and breaks onto a second line when it is not (a small screen), so
// the window need not scroll sideways. On one line it is laid out as a plain
// row of its two parts.
#include <QVBoxLayout>

class QHBoxLayout;

namespace velko {

class WrapRow : public QVBoxLayout {
public:
    WrapRow();
    // What always leads the first line, and what follows it there or,
    // when the width does not hold both, starts the second line.
    QHBoxLayout* first() const { return m_first; }
    QHBoxLayout* rest() const { return m_rest; }
    bool wrapped() const { return m_wrapped; }

    // Narrow enough for both lines, not for one.
    QSize minimumSize() const override;
    void setGeometry(const QRect& r) override;

private:
    int oneLineWidth() const;
    void setWrapped(bool on);

    QHBoxLayout* m_line1;
    QHBoxLayout* m_line2;
    QHBoxLayout* m_first;
    QHBoxLayout* m_rest;
    bool m_wrapped = false;
};

} // namespace velko
