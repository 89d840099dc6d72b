#pragma once
// The check tree of the warehouse and customer cards: one root and one
// checkable child per name, fully expanded; the root never counts.
#include <QStringList>
#include <QTreeWidget>
#include <QVector>

namespace velko {

class NameCheckTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit NameCheckTree(QWidget* parent = nullptr);
    // Rebuilds the tree with nothing ticked.
    void setNames(const QString& rootText, const QStringList& names);
    void setTicks(const QVector<bool>& ticks);
    // The ticked names in tree order.
    QStringList tickedNames() const;
    QStringList names() const;
    void setTicked(int index, bool on);

private:
    QTreeWidgetItem* m_root = nullptr;
};

} // namespace velko
