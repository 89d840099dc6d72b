/*
 * Lists the roles and edits the name and rights of one. TF_Role sets gOpenMode and then builds
 * TF_Role_Add, whose constructor reads it, so that order is needed. The editor turns stored rights
 * into a two-level tree, keeps group boxes and right boxes in step, and reads the tree back
 * through ticks() for roleAdd or roleModify. After an accepted edit the list is reloaded and the
 * row is found again by its role code.
 */
#include "admin/role.h"

#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velko {

namespace {

ListSpec roleSpec()
{
    ListSpec s;
    s.title = QStringLiteral("角色管理");
    s.columns = {{"r_sn", "角色编号"}, {"r_name", "角色名称"}};
    // The select with * brings these fields along. They are hidden rather than dropped, because
    // btnModiClick reads id from the current row.
    s.hiddenFields = {"id", "cggl", "xsgl", "scjg", "scjh", "kcgl", "wlzk", "tjgl", "rcgl", "qtcz"};
    s.countField = QStringLiteral("r_sn");
    s.size = QSize(560, 480);
    s.sql = fixedListSql(QStringLiteral("select * from jxc_role"), QStringLiteral("id"));
    return s;
}

// gOpenMode for the editor's showing, cleared when it has closed.
struct OpenModeScope {
    explicit OpenModeScope(const QString& mode) { gOpenMode = mode; }
    // Runs on an exception as well, so no mode is left over for a later window.
    ~OpenModeScope() { gOpenMode.clear(); }
};

} // namespace

TF_Role::TF_Role(QWidget* parent) : ListWindow(roleSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Role"));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&A)"), false, false,
               [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&M)"), true, false,
               [this] { btnModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QStringLiteral("删除(&D)"), true, false,
               [this] { btnDeleClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { reject(); }});
    setModifyAction(QStringLiteral("modi"));
    finishActions();
}

void TF_Role::FormActivate()
{
    ListWindow::FormActivate();
    afterRefresh();
}

void TF_Role::afterRefresh()
{
    // Without the column in the grid there is nothing to hang the count on, and the footer is left
    // as it is.
    if (grid()->sourceColumn(QStringLiteral("r_sn")) >= 0)
        grid()->setFooterCount(QStringLiteral("r_sn"), QStringLiteral("记录数："));
}

void TF_Role::btnAddClick()
{
    // Must stand before dlg, whose constructor reads the mode. Locals die in reverse order, so the
    // dialog is gone before the mode is cleared.
    OpenModeScope mode(QStringLiteral("add"));
    TF_Role_Add dlg(0, this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        // The code of a new role is known only after the save, so it is asked from the dialog.
        locateRow(QStringLiteral("r_sn"), dlg.code());
    }
}

void TF_Role::btnModiClick()
{
    // Read ahead of the reload, which can move the current row; the same code then finds the row
    // again.
    const QString sn = currentText(QStringLiteral("r_sn"));
    if (sn == kAdminRoleSn) {
        prompt().information(kCaptionSystem, QStringLiteral("系统管理员不能修改！"));
        return;
    }
    OpenModeScope mode(QStringLiteral("modi"));
    TF_Role_Add dlg(currentText(QStringLiteral("id")).toLongLong(), this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        locateRow(QStringLiteral("r_sn"), sn);
    }
}

void TF_Role::btnDeleClick()
{
    // Only an administrator in the books now: the role may have been taken on another PC meanwhile.
    if (adminStillHeld() && roleDelete(currentText(QStringLiteral("r_sn"))))
        selectData();
}

// ---- editor ------------------------------------------------------------------

TF_Role_Add::TF_Role_Add(qint64 id, QWidget* parent)
    : CardDialog(gOpenMode == QLatin1String("modi") ? CardMode::Modify : CardMode::Add, parent),
      m_modi(gOpenMode == QLatin1String("modi")), m_id(id)
{
    setObjectName(QStringLiteral("TF_Role_Add"));
    setWindowTitle(QStringLiteral("增加角色"));
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"));
    auto* info = new QGroupBox(QStringLiteral("角色信息"), this);
    auto* il = new QHBoxLayout(info);
    il->addWidget(new QLabel(QStringLiteral("角色名称："), info));
    tname = new QLineEdit(info);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(16);
    il->addWidget(tname, 1);
    auto* rights = new QGroupBox(QStringLiteral("操作权限"), this);
    auto* rl = new QVBoxLayout(rights);
    chkTree = new QTreeWidget(rights);
    chkTree->setObjectName(QStringLiteral("chkTree"));
    chkTree->setHeaderHidden(true);
    chkTree->setMinimumHeight(430);
    rl->addWidget(chkTree);
    chkSele = new QCheckBox(QStringLiteral("全选"), this);
    chkSele->setObjectName(QStringLiteral("chkSele"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(info);
    lay->addWidget(rights, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkSele);
    bottom->addLayout(buttonRow(), 1);
    lay->addLayout(bottom);
    resize(440, 640);
    // Unlike toggled, clicked is not sent by setChecked(), so FormActivate can set this box
    // without changing the tree.
    connect(chkSele, &QCheckBox::clicked, this, [this] { chkSeleClick(); });
    // A group's box follows its rights; ticking the group ticks them all.
    connect(chkTree, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
        // The setCheckState() calls below would otherwise send itemChanged again and re-enter this
        // handler.
        const QSignalBlocker block(chkTree);
        if (item->parent() == nullptr) {
            // A partly ticked group says nothing about its single rights, so there is no state to
            // pass down.
            if (item->checkState(0) == Qt::PartiallyChecked)
                return;
            for (int i = 0; i < item->childCount(); ++i)
                item->child(i)->setCheckState(0, item->checkState(0));
            return;
        }
        QTreeWidgetItem* g = item->parent();
        // Counts the ticked rights. In a group of four, 0 gives an empty box, 4 a full one and 1
        // to 3 a partial one.
        int on = 0;
        for (int i = 0; i < g->childCount(); ++i)
            on += g->child(i)->checkState(0) == Qt::Checked;
        g->setCheckState(0, on == 0 ? Qt::Unchecked : on == g->childCount() ? Qt::Checked : Qt::PartiallyChecked);
    });
}

void TF_Role_Add::setChkTree()
{
    // Building the nodes sets check states too; unblocked, the itemChanged handler would run on
    // groups that are only half filled.
    const QSignalBlocker block(chkTree);
    chkTree->clear();
    // When modifying, m_code must already be loaded, as it selects the role whose rights are
    // ticked.
    const RightTicks t = m_modi ? ticksOfRole(m_code) : emptyTicks();
    for (int g = 0; g < rightTree().size(); ++g) {
        auto* group = new QTreeWidgetItem(chkTree, {rightTree()[g].caption});
        int on = 0;
        for (int i = 0; i < rightTree()[g].rights.size(); ++i) {
            auto* node = new QTreeWidgetItem(group, {rightTree()[g].rights[i]});
            node->setCheckState(0, t[g][i] ? Qt::Checked : Qt::Unchecked);
            on += t[g][i];
        }
        // Zero is tested first, so a group without rights shows an empty box and not a full one,
        // although 0 also equals its child count.
        group->setCheckState(0, on == 0 ? Qt::Unchecked
                                : on == group->childCount() ? Qt::Checked
                                                            : Qt::PartiallyChecked);
    }
    chkTree->expandAll();
}

void TF_Role_Add::chkSeleClick()
{
    // With the signals blocked the group handler does not pass the state down, so groups and
    // rights are both set here.
    const QSignalBlocker block(chkTree);
    const Qt::CheckState s = chkSele->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = chkTree->topLevelItem(g);
        group->setCheckState(0, s);
        for (int i = 0; i < group->childCount(); ++i)
            group->child(i)->setCheckState(0, s);
    }
}

RightTicks TF_Role_Add::ticks() const
{
    RightTicks t = emptyTicks();
    // The group a node counts for is the one its parent's caption names.
    for (int g = 0; g < chkTree->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = chkTree->topLevelItem(g);
        int at = -1;
        for (int k = 0; k < rightTree().size(); ++k)
            if (rightTree()[k].caption == group->text(0))
                at = k;
        // A caption that rightTree() does not know is skipped, and its ticks do not reach the
        // result.
        if (at < 0)
            continue;
        // The second bound keeps the index inside t[at] should a group show more nodes than it has
        // rights.
        for (int i = 0; i < group->childCount() && i < t[at].size(); ++i)
            t[at][i] = group->child(i)->checkState(0) == Qt::Checked;
    }
    return t;
}

void TF_Role_Add::FormActivate()
{
    setFormFont(this);
    tname->clear();
    if (m_modi) {
        const RoleRow r = roleLoad(m_id);
        m_code = r.sn;
        tname->setText(r.name);
    }
    // Comes after the load above, which sets m_code.
    setChkTree();
    if (!m_modi) {
        // A new role starts with every right ticked. setChecked() alone leaves the tree as it is,
        // hence the direct call that follows.
        chkSele->setChecked(true);
        chkSeleClick();
    } else {
        // Unticked even for a role that holds every right; the box is a command for the whole
        // tree, not a display of its state.
        chkSele->setChecked(false);
    }
    tname->setFocus();
}

void TF_Role_Add::btnSaveClick()
{
    // The administrator role can be lost while the editor stands open, so it is checked again at
    // the save.
    if (!adminStillHeld())
        return;
    if (m_modi) {
        // A refused save keeps the window open with the name and ticks as entered, and returns the
        // focus to the name.
        if (!roleModify(m_id, tname->text(), ticks())) {
            tname->setFocus();
            return;
        }
    } else {
        const QString sn = roleAdd(tname->text(), ticks());
        if (sn.isEmpty()) {
            tname->setFocus();
            return;
        }
        // Kept before closing, so that the list can find the new row by this code.
        m_code = sn;
    }
    accept();
}

} // namespace velko
