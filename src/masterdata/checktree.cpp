/*
 * Fills and reads a two-level tree with check boxes on the second level. setNames must run first,
 * because it creates the root that the other methods work through; without a root the setters do
 * nothing and the readers return empty lists. Ticks are matched to names by position.
 */
#include "masterdata/checktree.h"

#include <QHeaderView>

namespace velko {

NameCheckTree::NameCheckTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setMinimumHeight(160);
}

void NameCheckTree::setNames(const QString& rootText, const QStringList& names)
{
    // This deletes the old root too, so m_root has to be replaced right after it.
    clear();
    m_root = new QTreeWidgetItem(this, QStringList{rootText});
    for (const QString& n : names) {
        auto* item = new QTreeWidgetItem(m_root, QStringList{n});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    expandAll();
}

void NameCheckTree::setTicks(const QVector<bool>& ticks)
{
    if (!m_root)
        return;
    // Stops at the shorter of the two: three ticks for five names leave the last two boxes
    // unchanged.
    for (int i = 0; i < m_root->childCount() && i < ticks.size(); ++i)
        m_root->child(i)->setCheckState(0, ticks.at(i) ? Qt::Checked : Qt::Unchecked);
}

void NameCheckTree::setTicked(int index, bool on)
{
    // An index outside the list is ignored.
    if (m_root && index >= 0 && index < m_root->childCount())
        m_root->child(index)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

QStringList NameCheckTree::tickedNames() const
{
    QStringList out;
    if (!m_root)
        return out;
    for (int i = 0; i < m_root->childCount(); ++i)
        if (m_root->child(i)->checkState(0) == Qt::Checked)
            out << m_root->child(i)->text(0);
    return out;
}

QStringList NameCheckTree::names() const
{
    QStringList out;
    if (m_root)
        for (int i = 0; i < m_root->childCount(); ++i)
            out << m_root->child(i)->text(0);
    return out;
}

} // namespace velko
