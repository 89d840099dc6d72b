#pragma once
// The goods class tree (jxc_goodsclass): its rules as plain functions, and
// one tree widget for the goods list, both goods cards and the move and
// import dialogs.
//
// Rules: a new class is "新类别" under the chosen node, its key the largest
// key + 1 with the keys above 10 that are multiples of 10 skipped; its code
// is the parent's code + three digits ("1000" and on under the root); a
// class whose code has 16 or more characters gets no sub-class; the root
// and "默认类别" (code "1000") are built in and cannot be deleted; a class
// with goods in it or below it cannot be deleted; deleting removes the
// class and every class below it.
//
// Using the widget:
//   auto* tree = new ClassTree(ClassTree::MenuStyle::List, this);
//   tree->reload();                        // and again after outside changes
//   connect(tree, &ClassTree::classClicked, this, [this](const GoodsClass& c) { filterGoods(c.sn); });
//   connect(tree, &ClassTree::classRenamed, this, [this] { selectGoods(); });
//   tree->setMoveHandler([this] { openForm("TF_Spxxgl_Move", this); }); // list only
// The right-click menu (and popupMenu() for an "操作" button) holds create,
// rename and delete (and move in the list); all but create are disabled on
// the root.
#include <QString>
#include <QTreeWidget>
#include <QVector>
#include <functional>
#include <optional>

class QMenu;
class QAction;

namespace velko {

struct GoodsClass {
    QString id;
    QString sn;   // gc_sn, empty for the root
    QString name; // gc_name
    QString jm;
    int key = 0;  // gc_key
    int pid = 0;  // gc_pid; 0 for the root
    int cid = 0;  // gc_cid
    bool isRoot() const { return pid == 0; }
};

inline constexpr int kClassCodeMaxDepth = 16; // a code this long gets no sub-class

// Every class, by gc_key.
QVector<GoodsClass> loadGoodsClasses();
std::optional<GoodsClass> findGoodsClassByKey(int key);
std::optional<GoodsClass> findGoodsClassBySn(const QString& sn);

// The key the next new class gets (largest + 1, multiples of 10 above 10 skipped).
int nextClassKey();
// Creates "新类别" under `parentKey`; refuses ("系统提示") under a class
// whose code has 16 or more characters. The new class's key, or 0.
int createGoodsClass(int parentKey);
// Renames a class (not the root); false when the name is empty or the class is the root.
bool renameGoodsClass(int key, const QString& name);
// Checks in order with their refusals, the question, then deletes the class
// and every class below it. True when deleted.
bool deleteGoodsClass(int key);

// The first class name whose mnemonic or name begins with `text` (not the
// root); empty when none. `strict` keeps the root out of both arms; the
// search button's form leaves the name arm unguarded.
QString findClassName(const QString& text, bool strict = true);

class ClassTree : public QTreeWidget {
    Q_OBJECT
public:
    enum class MenuStyle { List, Card };
    explicit ClassTree(MenuStyle style, QWidget* parent = nullptr);

    // Rebuilds the tree from the table, keeping the current class when it is still there.
    void reload();
    std::optional<GoodsClass> currentClass() const;
    bool selectKey(int key);
    bool selectSn(const QString& sn);
    // The first node whose text equals `name`, selected and expanded.
    bool selectName(const QString& name);
    // The n-th node in tree order (0 the root); false when there are fewer.
    bool selectNth(int n);
    int nodeCount() const;

    QMenu* popupMenu() const { return m_menu; }
    // Shows the class menu at the cursor (the cards' "操作" button).
    void showMenu(const QPoint& globalPos);
    void setMoveHandler(std::function<void()> h) { m_move = std::move(h); }

    // The menu items, for tests.
    void createClass();
    void renameClass(); // starts editing the current node's text
    void deleteClass();

signals:
    void classClicked(const GoodsClass& c);
    void classActivated(const GoodsClass& c);
    void classRenamed(const GoodsClass& c);
    void classesChanged();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    static GoodsClass classOf(const QTreeWidgetItem* item);
    QTreeWidgetItem* itemOfKey(int key) const;
    void restyle();

    MenuStyle m_style;
    QMenu* m_menu = nullptr;
    QAction* m_create = nullptr;
    QAction* m_rename = nullptr;
    QAction* m_delete = nullptr;
    QAction* m_moveAct = nullptr;
    std::function<void()> m_move;
    bool m_loading = false;
};

} // namespace velko
