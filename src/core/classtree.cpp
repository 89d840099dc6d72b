/*
 * Keeps the goods classes in jxc_goodsclass and shows them as a tree. The free functions do the
 * database work, with their own refusals and questions; the widget calls them from its menu and
 * then rebuilds itself from the table, so the items are a copy of the rows and not a second
 * source. Rows are linked by gc_pid naming the parent's gc_key, and 0 marks a top-level class. The
 * flag m_loading separates the widget's own writes to items from an edit by the user, which is
 * saved as a rename.
 */
#include "core/classtree.h"

#include "core/apperror.h"
#include "core/dataset.h"
#include "core/listwindow.h"
#include "core/numbering.h"
#include "platform/prompt.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QStyle>

namespace velko {

namespace {

// Reads the row the data set stands on; a column read here must also be in kSelect, which the
// loading functions share.
GoodsClass readClass(const DataSet& ds)
{
    GoodsClass c;
    c.id = ds.text(QStringLiteral("id"));
    c.sn = ds.text(QStringLiteral("gc_sn"));
    c.name = ds.text(QStringLiteral("gc_name"));
    c.jm = ds.text(QStringLiteral("gc_jm"));
    c.key = ds.integer(QStringLiteral("gc_key"));
    c.pid = ds.integer(QStringLiteral("gc_pid"));
    c.cid = ds.integer(QStringLiteral("gc_cid"));
    return c;
}

const QString kSelect = QStringLiteral("select id,gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid from jxc_goodsclass ");

// Each item carries its class in these roles of column 0. The name has none: it is the item's
// text, which is what the user edits in place.
enum Role { RoleId = Qt::UserRole + 1, RoleSn, RoleJm, RoleKey, RolePid, RoleCid };

} // namespace

QVector<GoodsClass> loadGoodsClasses()
{
    DataSet ds = openQuerySelect(kSelect + QStringLiteral("order by gc_key"));
    QVector<GoodsClass> out;
    for (ds.first(); !ds.eof(); ds.next())
        out << readClass(ds);
    return out;
}

std::optional<GoodsClass> findGoodsClassByKey(int key)
{
    DataSet ds = openQuerySelect(kSelect + QStringLiteral("where gc_key=?"), {key});
    if (ds.isEmpty())
        return std::nullopt;
    return readClass(ds);
}

// When several rows carry the same code, the order puts the lowest key first.
std::optional<GoodsClass> findGoodsClassBySn(const QString& sn)
{
    DataSet ds = openQuerySelect(kSelect + QStringLiteral("where gc_sn=? order by gc_key"), {sn});
    if (ds.isEmpty())
        return std::nullopt;
    return readClass(ds);
}

int nextClassKey()
{
    // Counts on from the highest key, so a gap lower down is not refilled. After 18 comes 19, but
    // after 19 the multiple 20 is skipped and 21 returned; after 9 comes 10, which is allowed.
    int key = int(getSqlNumber(QStringLiteral("select max(gc_key) from jxc_goodsclass"))) + 1;
    // Keys above 10 that are multiples of 10 are never given to a class.
    if (key > 10 && key % 10 == 0)
        ++key;
    return key;
}

// Returns the new class's key, or 0 when the parent does not exist or is too deep; the widget
// takes 0 as nothing created.
int createGoodsClass(int parentKey)
{
    const std::optional<GoodsClass> parent = findGoodsClassByKey(parentKey);
    if (!parent)
        return 0;
    // Depth is judged by the length of the parent's code, not by walking up the parent keys.
    if (parent->sn.size() >= kClassCodeMaxDepth) {
        prompt().information(kCaptionSystem, QStringLiteral("该类别层数已到底层，不能添加下级类别！"));
        return 0;
    }
    Transaction tx;
    // The row goes in with an empty code and is then handed by its id to setNewClassValue; the
    // commit comes after both, so the two steps are kept together.
    const int key = nextClassKey();
    execSql(QStringLiteral("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values (?,?,?,?,?,?)"),
            {QString(), QStringLiteral("新类别"), QString(), key, parentKey, key});
    const QString id = getSqlValue(QStringLiteral("select id from jxc_goodsclass where gc_key=?"), {key});
    setNewClassValue(id);
    tx.commit();
    return key;
}

// A missing class, the root and a name of nothing but spaces are refused with false and without a
// message, leaving the row untouched.
bool renameGoodsClass(int key, const QString& name)
{
    const std::optional<GoodsClass> c = findGoodsClassByKey(key);
    const QString n = name.trimmed();
    if (!c || c->isRoot() || n.isEmpty())
        return false;
    setClassName(c->id, n);
    return true;
}

// The refusals come before the question, so the user is asked only about a deletion that can go
// ahead. False means that nothing was deleted.
bool deleteGoodsClass(int key)
{
    const std::optional<GoodsClass> c = findGoodsClassByKey(key);
    if (!c)
        return false;
    if (c->isRoot() || c->sn == QLatin1String("1000")) {
        prompt().information(kCaptionSystem, QStringLiteral("该类别是系统内置类别，不能删除！"));
        return false;
    }
    // Codes are compared by prefix, so goods in a class whose code starts with this one block the
    // deletion too. One hit is enough, hence the limit.
    if (!getSqlValue(QStringLiteral("select g_sn from jxc_goods where gc_sn like ?") + QLatin1String(kLikeEscape)
                         + QStringLiteral(" limit 1"),
                     {likePrefix(c->sn)})
             .isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("该类别下有商品信息，不能删除！"));
        return false;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前类别吗?")))
        return false;
    // The class and every class below it, found through the parent keys.
    QVector<int> doomed{c->key};
    const QVector<GoodsClass> all = loadGoodsClasses();
    // The list grows while it is walked. With 7 under 5 and 9 under 7, deleting 5 starts with {5},
    // adds 7 at i=0 and 9 at i=1, and ends after i=2 finds nothing. The contains test keeps a ring
    // of parent keys from running forever.
    for (int i = 0; i < doomed.size(); ++i)
        for (const GoodsClass& x : all)
            if (x.pid == doomed[i] && !doomed.contains(x.key))
                doomed << x.key;
    // One transaction for the whole branch: a part of it deleted would leave children whose parent
    // key leads nowhere, and reload cannot place those.
    Transaction tx;
    for (int k : doomed)
        execSql(QStringLiteral("delete from jxc_goodsclass where gc_key=?"), {k});
    tx.commit();
    return true;
}

QString findClassName(const QString& text, bool strict)
{
    const QString like = likePrefix(text.toUpper());
    const QString esc = QLatin1String(kLikeEscape);
    // The two forms differ for a class with parent key 0: strict excludes it altogether, the other
    // form only when the match is on gc_name, so a match on gc_jm can still return it. The
    // brackets matter, as `and` binds tighter than `or` in SQL.
    const QString where = strict ? QStringLiteral("(upper(gc_jm) like ?%1 or upper(gc_name) like ?%1) and gc_pid<>0").arg(esc)
                                 : QStringLiteral("upper(gc_jm) like ?%1 or (upper(gc_name) like ?%1 and gc_pid<>0)").arg(esc);
    return getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where ") + where
                           + QStringLiteral(" order by gc_key limit 1"),
                       {like, like});
}

// ---- the widget --------------------------------------------------------------

ClassTree::ClassTree(MenuStyle style, QWidget* parent) : QTreeWidget(parent), m_style(style)
{
    setObjectName(QStringLiteral("cxDBTreeList"));
    setHeaderHidden(true);
    setColumnCount(1);
    // No click or key opens the editor, so an edit starts only through renameClass.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(false);
    m_menu = new QMenu(this);
    // The List menu has a fourth entry, so its access letters start one earlier: W to Z instead of
    // X to Z.
    const bool list = style == MenuStyle::List;
    m_create = m_menu->addAction(list ? QStringLiteral("创建类别(&W)") : QStringLiteral("创建类别(&X)"));
    m_rename = m_menu->addAction(list ? QStringLiteral("重命名(&X)") : QStringLiteral("重命名(&Y)"));
    m_delete = m_menu->addAction(list ? QStringLiteral("删除类别(&Y)") : QStringLiteral("删除类别(&Z)"));
    if (list)
        m_moveAct = m_menu->addAction(QStringLiteral("类别移动(&Z)"));
    connect(m_create, &QAction::triggered, this, [this] { guarded([this] { createClass(); }); });
    connect(m_rename, &QAction::triggered, this, [this] { guarded([this] { renameClass(); }); });
    connect(m_delete, &QAction::triggered, this, [this] { guarded([this] { deleteClass(); }); });
    if (m_moveAct)
        connect(m_moveAct, &QAction::triggered, this, [this] {
            guarded([this] {
                const auto c = currentClass();
                if (!c || c->sn.isEmpty())
                    return;
                if (!currentItem()) {
                    prompt().information(kCaptionSystem, QStringLiteral("请选择类别！"));
                    return;
                }
                if (m_move)
                    m_move();
            });
        });
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) {
        if (it)
            guarded([&] { emit classClicked(classOf(it)); });
    });
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        if (it)
            guarded([&] { emit classActivated(classOf(it)); });
    });
    connect(this, &QTreeWidget::currentItemChanged, this, [this] { restyle(); });
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* it, int) {
        // reload and restyle also change items, and each change arrives here; without this test
        // they would be taken for renames and written to the database.
        if (m_loading || !it)
            return;
        guarded([&] {
            const GoodsClass c = classOf(it);
            const QString text = it->text(0).trimmed();
            if (renameGoodsClass(c.key, text)) {
                emit classRenamed(classOf(it));
                emit classesChanged();
            } else {
                const QSignalBlocker b(this);
                it->setText(0, c.name);
            }
            // The stored name follows what was accepted.
            const auto now = findGoodsClassByKey(c.key);
            if (now) {
                // Blocked so that writing the stored name back does not enter this handler again.
                const QSignalBlocker b(this);
                it->setText(0, now->name);
                it->setData(0, RoleJm, now->jm);
            }
        });
    });
}

// A null item gives a default GoodsClass. The name is the text now on the item, which during an
// edit is what the user typed.
GoodsClass ClassTree::classOf(const QTreeWidgetItem* item)
{
    GoodsClass c;
    if (!item)
        return c;
    c.id = item->data(0, RoleId).toString();
    c.sn = item->data(0, RoleSn).toString();
    c.name = item->text(0);
    c.jm = item->data(0, RoleJm).toString();
    c.key = item->data(0, RoleKey).toInt();
    c.pid = item->data(0, RolePid).toInt();
    c.cid = item->data(0, RoleCid).toInt();
    return c;
}

void ClassTree::reload()
{
    // Taken as a copy before clear() deletes the items; the selection is found again by key.
    const auto keep = currentClass();
    m_loading = true;
    clear();
    QHash<int, QTreeWidgetItem*> byKey;
    const QVector<GoodsClass> all = loadGoodsClasses();
    // Parents come before their children in key order only by chance: place
    // in passes until nothing more can be placed.
    QVector<GoodsClass> pending = all;
    // With key 3 under 5 and 5 at the top, the first pass skips 3 and places 5, and the second
    // places 3. A pass that places nothing ends the loop, so a class whose parent is missing, or
    // whose parents form a ring, is left out of the tree.
    bool placed = true;
    while (!pending.isEmpty() && placed) {
        placed = false;
        for (int i = 0; i < pending.size();) {
            const GoodsClass& c = pending[i];
            QTreeWidgetItem* parentItem = c.pid == 0 ? nullptr : byKey.value(c.pid);
            if (c.pid != 0 && !parentItem) {
                ++i;
                continue;
            }
            auto* it = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
            it->setText(0, c.name);
            it->setData(0, RoleId, c.id);
            it->setData(0, RoleSn, c.sn);
            it->setData(0, RoleJm, c.jm);
            it->setData(0, RoleKey, c.key);
            it->setData(0, RolePid, c.pid);
            it->setData(0, RoleCid, c.cid);
            it->setFlags(it->flags() | Qt::ItemIsEditable);
            byKey.insert(c.key, it);
            // `c` refers into `pending`, so the removal comes after its last use. The index stays,
            // because the next class moves into this place.
            pending.removeAt(i);
            placed = true;
        }
    }
    if (topLevelItemCount() > 0)
        topLevelItem(0)->setExpanded(true);
    m_loading = false;
    // m_loading is already false here, and the change of current item runs restyle. When the
    // earlier class is gone, the first top-level one is selected.
    if (!(keep && selectKey(keep->key)) && topLevelItemCount() > 0)
        setCurrentItem(topLevelItem(0));
    restyle();
}

void ClassTree::restyle()
{
    const QTreeWidgetItem* cur = currentItem();
    // Setting a font, colour or icon raises itemChanged too. The earlier value is put back instead
    // of false, so that a call made during a load does not end the loading state early.
    const bool was = m_loading;
    m_loading = true;
    QTreeWidgetItemIterator it(this);
    while (*it) {
        QTreeWidgetItem* item = *it;
        QFont f = font();
        f.setBold(item == cur);
        item->setFont(0, f);
        item->setForeground(0, item == cur ? QBrush(Qt::red) : QBrush(Qt::black));
        item->setIcon(0, style()->standardIcon(item->childCount() > 0 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        ++it;
    }
    m_loading = was;
}

std::optional<GoodsClass> ClassTree::currentClass() const
{
    if (!currentItem())
        return std::nullopt;
    return classOf(currentItem());
}

QTreeWidgetItem* ClassTree::itemOfKey(int key) const
{
    QTreeWidgetItemIterator it(const_cast<ClassTree*>(this));
    while (*it) {
        if ((*it)->data(0, RoleKey).toInt() == key)
            return *it;
        ++it;
    }
    return nullptr;
}

// Opens every ancestor so that the item can be seen. An unknown key returns false and leaves the
// selection as it was.
bool ClassTree::selectKey(int key)
{
    QTreeWidgetItem* it = itemOfKey(key);
    if (!it)
        return false;
    for (QTreeWidgetItem* p = it->parent(); p; p = p->parent())
        p->setExpanded(true);
    setCurrentItem(it);
    scrollToItem(it);
    return true;
}

bool ClassTree::selectSn(const QString& sn)
{
    QTreeWidgetItemIterator it(this);
    while (*it) {
        if ((*it)->data(0, RoleSn).toString() == sn)
            return selectKey((*it)->data(0, RoleKey).toInt());
        ++it;
    }
    return false;
}

// Takes the first exact match in tree order and, unlike the other selections, opens the class
// itself as well as its ancestors.
bool ClassTree::selectName(const QString& name)
{
    QTreeWidgetItemIterator it(this);
    while (*it) {
        if ((*it)->text(0) == name) {
            selectKey((*it)->data(0, RoleKey).toInt());
            (*it)->setExpanded(true);
            return true;
        }
        ++it;
    }
    return false;
}

// Counts from 0 in tree order, parents before their children and collapsed items included; an `n`
// past the end gives false.
bool ClassTree::selectNth(int n)
{
    QTreeWidgetItemIterator it(this);
    for (int i = 0; *it; ++it, ++i)
        if (i == n)
            return selectKey((*it)->data(0, RoleKey).toInt());
    return false;
}

int ClassTree::nodeCount() const
{
    int n = 0;
    QTreeWidgetItemIterator it(const_cast<ClassTree*>(this));
    for (; *it; ++it)
        ++n;
    return n;
}

void ClassTree::showMenu(const QPoint& globalPos)
{
    const auto c = currentClass();
    // With nothing selected the menu looks as it does for the root; createClass then returns
    // without doing anything.
    const bool root = !c || c->isRoot();
    m_create->setEnabled(true);
    m_rename->setEnabled(!root);
    m_delete->setEnabled(!root);
    if (m_moveAct)
        m_moveAct->setEnabled(!root);
    m_menu->popup(globalPos);
}

void ClassTree::contextMenuEvent(QContextMenuEvent* e)
{
    // The menu's actions work on the current class, so the item under the pointer becomes current
    // first. A click on empty space keeps the selection.
    if (QTreeWidgetItem* it = itemAt(e->pos()))
        setCurrentItem(it);
    showMenu(e->globalPos());
}

void ClassTree::createClass()
{
    const auto c = currentClass();
    if (!c)
        return;
    const int key = createGoodsClass(c->key);
    if (key == 0)
        return;
    reload();
    selectKey(key);
    emit classesChanged();
}

// Only opens the editor; the name is saved by the itemChanged handler when the edit is committed.
void ClassTree::renameClass()
{
    const auto c = currentClass();
    if (!c || c->isRoot())
        return;
    editItem(currentItem(), 0);
}

void ClassTree::deleteClass()
{
    const auto c = currentClass();
    if (!c)
        return;
    QTreeWidgetItem* parentItem = currentItem()->parent();
    // Read before the reload, which deletes the items and leaves parentItem dangling. The reload
    // falls back to the first top-level class, as the deleted one is gone, and selectKey then
    // moves to the parent.
    const int parentKey = parentItem ? parentItem->data(0, RoleKey).toInt() : 0;
    if (!deleteGoodsClass(c->key))
        return;
    reload();
    if (parentKey)
        selectKey(parentKey);
    emit classesChanged();
}

} // namespace velko
