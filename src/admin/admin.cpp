/*
 * Shows the operators in a searchable list and edits one of them in a dialog, leaving the checks
 * and writes to the functions of admin_service. After an add, a change or a paste the window reads
 * the list again and finds the row by operator code, which a rename does not alter. The dialog
 * hands that code back through code(), set before it accepts. Copying fills a buffer in the window
 * and pasting writes a new operator from it, so the two share only that buffer.
 */
#include "admin/admin.h"

#include "core/combo.h"
#include "core/params.h"
#include "core/safestr.h"
#include "platform/grid.h"
#include "platform/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

// listSql selects a.*, so the rows carry more than the five shown columns, the stored password
// among them; those fields are named in hiddenFields. The hidden id is still read by btnModiClick
// and copyClick, so it must stay in the result.
ListSpec adminSpec()
{
    ListSpec s;
    s.title = QStringLiteral("操作员设置");
    s.searchLabel = QStringLiteral("请输入操作员的相关信息进行查询：");
    s.searchOnEnter = true;
    s.columns = {{"a_sn", "编号"}, {"a_name", "用户名称"}, {"r_name", "所属角色"}, {"a_zreoje", "最多抹零金额"},
                 {"a_jy", "停用"}};
    s.hiddenFields = {"id", "a_pwd", "a_fdmc", "r_sn", "a_pos", "a_jyt", "a_dbsn", "a_ip", "a_time"};
    s.countField = QStringLiteral("a_sn");
    s.size = QSize(820, 520);
    return s;
}

} // namespace

TF_Admin::TF_Admin(QWidget* parent) : ListWindow(adminSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Admin"));
    searchButton()->setText(QStringLiteral("查询(F2)"));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&V)"), false, false,
               [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&W)"), true, false,
               [this] { btnModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QStringLiteral("删除(&X)"), true, false,
               [this] { btnDeleClick(); }});
    addAction({QStringLiteral("copy"), {}, QStringLiteral("复制操作员(&Y)"), true, true, [this] { copyClick(); }});
    addAction({QStringLiteral("paste"), {}, QStringLiteral("粘贴操作员(&Z)"), false, false, [this] { pasteClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { reject(); }});
    // The key must be that of an action added above, as must the "paste" key that beforePopup
    // looks up.
    setModifyAction(QStringLiteral("modi"));
    finishActions();
}

// Same join as adminListSql, with the order held apart from the base so that a condition can still
// be appended. The base already has a where, which is why the search adds its part with "and". A
// key of blanks alone trims to nothing and lists everybody.
SortableSql TF_Admin::listSql(const QString& key, SqlParams& params)
{
    SortableSql s{QStringLiteral("select a.*,b.r_name from jxc_admin a,jxc_role b where a.r_sn=b.r_sn"),
                  QStringLiteral("a.a_jyt,a.id")};
    const QString k = getSafeStr(key.trimmed());
    if (!k.isEmpty())
        s.base += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("a.a_name"), QStringLiteral("a.a_sn")}, k, params);
    return s;
}

void TF_Admin::FormActivate()
{
    // Pasting works within one opening of the list.
    m_copy = AdminCopy{};
    ListWindow::FormActivate();
    grid()->setColumnMask(QStringLiteral("a_zreoje"), QStringLiteral("￥,0.00;￥-,0.00"));
    afterRefresh();
}

void TF_Admin::afterRefresh()
{
    // The footer counts operator codes, so it is set only when the grid's data has that column.
    if (grid()->sourceColumn(QStringLiteral("a_sn")) >= 0)
        grid()->setFooterCount(QStringLiteral("a_sn"));
}

void TF_Admin::beforePopup()
{
    // Looked up afresh each time the menu opens, since copyClick may have filled the buffer
    // meanwhile.
    if (QAction* a = menuAction(QStringLiteral("paste")))
        a->setEnabled(m_copy.copied);
}

void TF_Admin::btnAddClick()
{
    TF_Admin_Card dlg(CardMode::Add, 0, this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        locateRow(QStringLiteral("a_sn"), dlg.code());
    }
}

void TF_Admin::btnModiClick()
{
    // Taken before the dialog runs, because selectData replaces the rows. The row may also move:
    // an operator just disabled gets a_jyt 1 and sorts after the enabled ones.
    const QString code = currentText(QStringLiteral("a_sn"));
    TF_Admin_Card dlg(CardMode::Modify, currentText(QStringLiteral("id")).toLongLong(), this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        locateRow(QStringLiteral("a_sn"), code);
    }
}

void TF_Admin::btnDeleClick()
{
    // adminDelete asks the question and gives its refusals itself; false means nothing was
    // deleted, so the list needs no new read.
    if (adminDelete(currentText(QStringLiteral("a_sn"))))
        selectData();
}

void TF_Admin::copyClick() { m_copy = adminCopy(currentText(QStringLiteral("id")).toLongLong()); }

void TF_Admin::pasteClick()
{
    // Checked here too, so that a call that does not come through the menu cannot paste an empty
    // buffer.
    if (!m_copy.copied)
        return;
    // The buffer is kept, so one copy can be pasted several times, each under a new code. The code
    // is empty when the copied role has been deleted since; the list is read again in either case.
    const QString code = adminPaste(m_copy);
    selectData();
    locateRow(QStringLiteral("a_sn"), code);
}

// ---- card --------------------------------------------------------------------

TF_Admin_Card::TF_Admin_Card(CardMode mode, qint64 id, QWidget* parent) : CardDialog(mode, parent), m_id(id)
{
    setObjectName(mode == CardMode::Add ? QStringLiteral("TF_Admin_Add") : QStringLiteral("TF_Admin_Modi"));
    setWindowTitle(mode == CardMode::Add ? QStringLiteral("增加操作员") : QStringLiteral("修改操作员"));
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"));
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(10);
    auto edit = [this](const char* name, bool secret) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaxLength(16);
        e->setMinimumWidth(220);
        if (secret)
            e->setEchoMode(QLineEdit::Password);
        return e;
    };
    tname = edit("tname", false);
    comRole = new QComboBox(this);
    comRole->setObjectName(QStringLiteral("comRole"));
    tpwd = edit("tpwd", true);
    tpwd1 = edit("tpwd1", true);
    tzreoje = new QDoubleSpinBox(this);
    tzreoje->setObjectName(QStringLiteral("tzreoje"));
    tzreoje->setDecimals(2);
    tzreoje->setRange(-999.99, 999.99); // six characters typed at most
    tzreoje->setPrefix(QStringLiteral("￥"));
    tzreoje->setGroupSeparatorShown(true);
    tzreoje->setButtonSymbols(QAbstractSpinBox::NoButtons);
    // Never shown and in no layout row, yet needed: FormActivate loads the stored POS flag into it
    // and btnSaveClick writes it back, so a modification keeps the flag. Without it each save
    // would clear a_pos.
    chkPos = new QCheckBox(QStringLiteral("POS柜长"), this);
    chkPos->setObjectName(QStringLiteral("chkPos"));
    chkPos->hide();
    form->addRow(QStringLiteral("用户名称："), tname);
    form->addRow(QStringLiteral("所属角色："), comRole);
    form->addRow(QStringLiteral("用户密码："), tpwd);
    form->addRow(QStringLiteral("再次输入密码："), tpwd1);
    form->addRow(QStringLiteral("抹零金额："), tzreoje);
    // When adding, chkJy stays null, so code that serves both modes must test the pointer first.
    if (mode == CardMode::Modify) {
        chkJy = new QCheckBox(QStringLiteral("停用"), this);
        chkJy->setObjectName(QStringLiteral("chkJy"));
        form->addRow(QString(), chkJy);
    }
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 18, 24, 14);
    lay->addLayout(form);
    lay->addSpacing(8);
    lay->addLayout(buttonRow());
}

void TF_Admin_Card::FormActivate()
{
    setFormFont(this);
    // The roles must be filled in before either branch below picks one by index or by name.
    fillComCode(comRole, QStringLiteral("jxc_role"), QStringLiteral("r_name"), QStringLiteral("r_sn"),
                QStringLiteral("id"));
    tpwd->clear();
    tpwd1->clear();
    if (isAdd()) {
        tname->clear();
        comRole->setCurrentIndex(comRole->count() > 0 ? 0 : -1);
        tzreoje->setValue(0);
        chkPos->setChecked(false);
    } else {
        // The password boxes stay empty: only a hash is stored, and empty keeps it.
        const AdminRow r = adminLoad(m_id);
        m_code = r.sn;
        tname->setText(r.name);
        // A role that is not in the box gives index -1, no selection; saving then sends an empty
        // role code, which checkCard refuses until a role is chosen.
        comRole->setCurrentIndex(comRole->findText(r.roleName));
        tzreoje->setValue(r.zreoje);
        chkPos->setChecked(r.pos);
        chkJy->setChecked(r.jy);
        // The built-in operator's role and enabled state are fixed. Disabling the boxes only shows
        // this; adminModify enforces it whatever the card holds.
        const bool builtin = r.sn == kBuiltinOperatorSn;
        comRole->setEnabled(!builtin);
        chkJy->setEnabled(!builtin);
    }
    tname->setFocus();
}

// Gathers the boxes into an AdminCard and closes the dialog only when the service has saved it.
// After a refusal, whose message the service has already shown, the dialog stays open with its
// input and the focus returns to the name.
void TF_Admin_Card::btnSaveClick()
{
    AdminCard c;
    c.name = tname->text();
    // With nothing selected the code is left empty, which checkCard answers with its own message.
    c.roleSn = comRole->currentIndex() >= 0 ? getComCode(comRole) : QString();
    c.pwd = tpwd->text();
    c.pwd2 = tpwd1->text();
    c.zreoje = tzreoje->value();
    c.pos = chkPos->isChecked();
    c.jy = chkJy && chkJy->isChecked();
    if (isAdd()) {
        const QString code = adminAdd(c);
        if (code.isEmpty()) {
            tname->setFocus();
            return;
        }
        // Set before accept, since btnAddClick reads code() to find the new row. When modifying,
        // FormActivate has already set it.
        m_code = code;
    } else if (!adminModify(m_id, c)) {
        tname->setFocus();
        return;
    }
    accept();
}

} // namespace velko
