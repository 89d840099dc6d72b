/*
 * Employee windows: a filterable list with its actions, one card for both adding and modifying, a
 * search dialog, and a picker that hands one name to its caller. The list and the picker get their
 * queries from the user service and give the card the id of the selected row. The card copies its
 * widgets into a UserCard, and the service checks and stores it; a refused save leaves the card
 * open. After an accepted card the window queries again and then looks the row up by id or name,
 * because a reload can change row positions.
 */
#include "masterdata/user.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "core/pickback.h"
#include "core/rights.h"
#include "core/safestr.h"
#include "platform/numberedit.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace velko {

namespace {


// Builds the columns in display order. With `list` true there are ten; the picker gets six,
// without commission mode, threshold, disabled flag and warehouse.
QList<QPair<QString, QString>> userColumns(bool list)
{
    QList<QPair<QString, QString>> c{{"u_name", "员工姓名"}, {"u_duty", "所任职务"}, {"u_tc", "提成比例"}};
    if (list)
        c << QPair<QString, QString>{"u_tctxt", "提成方式"} << QPair<QString, QString>{"u_zdlr", "最低提成毛利"};
    c << QPair<QString, QString>{"u_tele", "联系电话"} << QPair<QString, QString>{"u_address", "联系地址"};
    if (list)
        c << QPair<QString, QString>{"u_jy", "禁用"};
    c << QPair<QString, QString>{"u_note", "备注"};
    if (list)
        c << QPair<QString, QString>{"ck_name", "所属仓库"};
    return c;
}

// The quick filter also searches u_jm, which has no column on screen. That works because the
// service selects whole rows, not just the displayed fields.
ListSpec userSpec()
{
    ListSpec s;
    s.title = QStringLiteral("员工信息");
    s.searchLabel = QStringLiteral("请输入员工的相关信息进行查询：");
    s.filterFields = {"u_name", "u_jm", "u_duty", "u_tele", "u_address"};
    s.columns = userColumns(true);
    s.countField = QStringLiteral("u_name");
    s.size = QSize(1100, 600);
    s.sql = boundListSql(userListSql);
    return s;
}

// Same filter fields as the list, but user2ListSql leaves out disabled employees, so they cannot
// be picked.
ListSpec user2Spec()
{
    ListSpec s;
    s.title = QStringLiteral("选择经办人");
    s.searchLabel = QStringLiteral("请输入员工信息查询：");
    s.filterFields = {"u_name", "u_jm", "u_duty", "u_tele", "u_address"};
    s.columns = userColumns(false);
    s.countField = QStringLiteral("u_name");
    s.size = QSize(860, 520);
    s.sql = boundListSql(user2ListSql);
    return s;
}

QLineEdit* line(QWidget* parent, const char* name, int max) { return cardLineEdit(parent, name, max, 220); }

// Opens the card; true when it saved.
bool runUserCard(CardMode mode, const QString& id, QWidget* parent, QString* savedName = nullptr)
{
    // The dialog lives on the stack, so the name is copied out before it is destroyed. After a
    // cancel the caller's string stays untouched.
    TF_User_Card dlg(mode, id, parent);
    const bool saved = runModal(dlg) == QDialog::Accepted;
    if (saved && savedName)
        *savedName = dlg.savedName();
    return saved;
}

// Shared by the list and the picker. The part after the semicolon formats negative values. The
// picker has no u_zdlr column, so the second mask matters to the list alone.
void setRateColumns(Grid* g)
{
    g->setColumnMask(QStringLiteral("u_tc"), QStringLiteral("0.00%;-0.00%"));
    g->setColumnMask(QStringLiteral("u_zdlr"), QStringLiteral("0;-0"));
}

} // namespace

// ---- list ---------------------------------------------------------------------

TF_User::TF_User(QWidget* parent) : ListWindow(userSpec(), parent)
{
    setObjectName(QStringLiteral("TF_User"));
    searchButton()->setText(QStringLiteral("查询(F2)"));
    auto* note = new QLabel(QStringLiteral("(被“禁用”的员工，做业务时将不再显示)"), this);
    note->setStyleSheet(QStringLiteral("color: #b00000"));
    searchRow()->addWidget(note);
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&T)"), false, false,
               [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&U)"), true, false,
               [this] { btnModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QStringLiteral("删除(&V)"), true, false,
               [this] { btnDeleClick(); }});
    // The empty second text leaves this action without a button caption; it is meant for the menu,
    // where it carries a tick.
    addAction({QStringLiteral("jy"), {}, QStringLiteral("禁用(&W)"), true, false, [this] { disableClick(); }});
    addAction({QStringLiteral("search"), QStringLiteral("查找"), QStringLiteral("查找(&X)"), false, true,
               [this] { btnSearchClick(); }});
    addAction({QStringLiteral("all"), QStringLiteral("全部"), QStringLiteral("全部(&Y)"), false, false, [this] {
                   searchEdit()->clear();
                   applyQuickFilter({});
               }});
    addAction({QStringLiteral("print"), QStringLiteral("打印"), QStringLiteral("打印(&Z)"), true, false,
               [this] { btnPrinClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { reject(); }});
    setModifyAction(QStringLiteral("modi"));
    finishActions();
    // The tick shows the row's state: beforePopup sets it and disableClick reads it. The action is
    // fetched after finishActions and checked for null.
    if (QAction* a = menuAction(QStringLiteral("jy")))
        a->setCheckable(true);
}

void TF_User::FormActivate()
{
    ListWindow::FormActivate();
    // The warehouse column is shown only while the gCsShtc parameter is on, the same switch that
    // shows the warehouse box on the card.
    grid()->setColumnVisible(QStringLiteral("ck_name"), isParaOn(gCsShtc));
    setRateColumns(grid());
    afterRefresh(); // the footer's caption after the design's plain count
}

void TF_User::afterRefresh()
{
    // Runs after a refresh and once more from FormActivate. The footer is set only if the grid
    // knows the u_name field.
    if (grid()->sourceColumn(QStringLiteral("u_name")) >= 0)
        grid()->setFooterCount(QStringLiteral("u_name"), QStringLiteral("合计人数："));
}

void TF_User::beforePopup()
{
    // The tick must follow the row under the menu, so it is set anew before each popup. The flag
    // is compared as the text "True"; without rows the tick is off.
    if (QAction* a = menuAction(QStringLiteral("jy")))
        a->setChecked(hasRows() && currentText(QStringLiteral("u_jy")) == QLatin1String("True"));
}

void TF_User::btnAddClick()
{
    QString name;
    if (runUserCard(CardMode::Add, {}, this, &name)) {
        selectData();
        // The new row is found by name because the card reports no id for an added employee. The
        // name is the cleaned one the card saved, so it equals the stored text.
        locateRow(QStringLiteral("u_name"), name);
    }
}

void TF_User::btnModiClick()
{
    // The id is read before the card opens, since after selectData the current row may be another
    // one.
    const QString id = currentText(QStringLiteral("id"));
    if (runUserCard(CardMode::Modify, id, this)) {
        selectData();
        locateRow(QStringLiteral("id"), id);
    }
}

void TF_User::btnDeleClick()
{
    // userDelete asks for confirmation and shows its own refusals. It returns false in those
    // cases, so the list is reloaded only after a delete.
    if (userDelete(currentText(QStringLiteral("id"))))
        selectData();
}

void TF_User::disableClick()
{
    QAction* a = menuAction(QStringLiteral("jy"));
    const QString id = currentText(QStringLiteral("id"));
    // Qt flips a checkable action before its handler runs, so isChecked is already the wanted
    // state: an enabled row opens unticked, the click ticks it, and true is stored. Without a menu
    // action the row's present flag is inverted instead.
    userSetDisabled(id, a ? a->isChecked() : currentText(QStringLiteral("u_jy")) != QLatin1String("True"));
    selectData();
    locateRow(QStringLiteral("id"), id);
}

void TF_User::btnSearchClick()
{
    // The list is passed twice, as the target of the filter and as the parent. The dialog calls
    // filterData itself, so the modal result is not needed.
    TF_User_Search dlg(this, this);
    runModal(dlg);
}

void TF_User::filterData(const QString& name, const QString& duty, const QString& tele, const QString& address)
{
    // With no criteria this does the same as the "全部" action: the search text and the filter are
    // both dropped.
    if (name.isEmpty() && duty.isEmpty() && tele.isEmpty() && address.isEmpty()) {
        searchEdit()->clear();
        applyQuickFilter({});
        return;
    }
    // Field positions are looked up once here, not for each row. The filter lambda keeps its own
    // copy of the tests, because it runs after this method has returned.
    QVector<std::pair<int, QString>> tests;
    auto add = [&](const char* field, const QString& text) {
        if (!text.isEmpty())
            tests.push_back({dataSet().fieldIndex(QLatin1String(field)), text});
    };
    // One name criterion becomes two tests, so the text may match either the name or the u_jm
    // code.
    add("u_name", name);
    add("u_jm", name);
    add("u_duty", duty);
    add("u_tele", tele);
    add("u_address", address);
    setRowFilter([tests](const DataSet& ds, int row) {
        // The tests are joined by OR. With name "张" and phone "138", a row whose phone contains
        // 138 stays even if its name lacks "张". A field missing from the result (negative index)
        // is skipped.
        for (const auto& [col, text] : tests)
            if (col >= 0 && ds.textAt(row, col).contains(text, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

void TF_User::btnPrinClick() { printList(QStringLiteral("user.fr3"), QStringLiteral("frxDBDataset1")); }

// ---- card ---------------------------------------------------------------------

TF_User_Card::TF_User_Card(CardMode mode, const QString& id, QWidget* parent) : CardDialog(mode, parent), m_id(id)
{
    // One class stands for two forms; the object name tells them apart.
    setObjectName(mode == CardMode::Add ? QStringLiteral("TF_User_Add") : QStringLiteral("TF_User_Modi"));
    setWindowTitle(mode == CardMode::Add ? QStringLiteral("增加员工") : QStringLiteral("修改员工"));
    btnSave->setText(QStringLiteral("确定(F5)"));
    btnExit->setText(QStringLiteral("取消(Esc)"));
    tname = line(this, "tname", 16);
    tduty = line(this, "tduty", 16);
    ttc = line(this, "ttc", 5);
    setPlainNumberEdit(ttc, -999, 999, 2);
    comTcfs = new QComboBox(this);
    comTcfs->setObjectName(QStringLiteral("comTcfs"));
    // The order is part of the data: index 0 is the sales mode and index 1 the profit mode, and
    // btnSaveClick turns the index into the stored mode.
    comTcfs->addItems({kTcfsSales, kTcfsProfit});
    tzdlr = new QSpinBox(this);
    tzdlr->setObjectName(QStringLiteral("tzdlr"));
    // Whole numbers only. QSpinBox pulls a value outside 0 to 99999 to the nearer limit.
    tzdlr->setRange(0, 99999);
    ttele = line(this, "ttele", 32);
    taddress = line(this, "taddress", 64);
    tnote = line(this, "tnote", 100);
    chkCg = new QCheckBox(QStringLiteral("进货管理"), this);
    chkXs = new QCheckBox(QStringLiteral("销售管理"), this);
    chkKc = new QCheckBox(QStringLiteral("库存管理"), this);
    chkJy = new QCheckBox(QStringLiteral("禁用"), this);
    chkCg->setObjectName(QStringLiteral("chkCg"));
    chkXs->setObjectName(QStringLiteral("chkXs"));
    chkKc->setObjectName(QStringLiteral("chkKc"));
    chkJy->setObjectName(QStringLiteral("chkJy"));
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工姓名："), tname);
    form->addRow(QStringLiteral("所任职务："), tduty);
    auto* rate = new QHBoxLayout;
    rate->addWidget(ttc);
    rate->addWidget(new QLabel(QStringLiteral("(例如,输入5表示提成5%)"), this));
    form->addRow(QStringLiteral("提成比例："), rate);
    form->addRow(QStringLiteral("提成方式："), comTcfs);
    auto* zdlr = new QHBoxLayout;
    zdlr->addWidget(tzdlr);
    zdlr->addWidget(new QLabel(QStringLiteral("元开始提成"), this));
    form->addRow(QStringLiteral("单个商品毛利超过："), zdlr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(QStringLiteral("备注："), tnote);
    auto* scope = new QHBoxLayout;
    scope->addWidget(chkCg);
    scope->addWidget(chkXs);
    scope->addWidget(chkKc);
    scope->addStretch();
    form->addRow(QStringLiteral("业务权限："), scope);
    form->addRow(QString(), chkJy);
    m_ckLabel = new QLabel(QStringLiteral("绑定仓库："), this);
    form->addRow(m_ckLabel, comCk);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
    // The threshold applies to the profit mode alone. The signal comes only when the index really
    // changes, so FormActivate also sets the enabled state itself.
    connect(comTcfs, &QComboBox::currentIndexChanged, this, [this](int i) { tzdlr->setEnabled(i == 1); });
}

void TF_User_Card::FormActivate()
{
    // The warehouse items must be there before a selection is made below. They are filled even
    // when the box is hidden, because btnSaveClick reads the selection regardless of visibility.
    fillOperatorCk(comCk, kAllCkItem);
    const bool shtc = isParaOn(gCsShtc);
    m_ckLabel->setVisible(shtc);
    comCk->setVisible(shtc);
    if (isAdd()) {
        for (QLineEdit* e : {tname, tduty, ttele, taddress, tnote})
            e->clear();
        comTcfs->setCurrentIndex(0);
        ttc->setText(QStringLiteral("0.00"));
        tzdlr->setValue(0);
        // Set by hand: if the combo already stands on index 0, setCurrentIndex(0) sends no signal.
        tzdlr->setEnabled(false);
        for (QCheckBox* b : {chkCg, chkXs, chkKc})
            b->setChecked(true);
        chkJy->setChecked(false);
        // An empty list gives -1, which btnSaveClick reports as no warehouse; userAdd then stores
        // its default.
        comCk->setCurrentIndex(comCk->count() > 0 ? 0 : -1);
        comCk->setEnabled(true);
    } else {
        const UserCard c = userLoad(m_id);
        tname->setText(c.name);
        tduty->setText(c.duty);
        comTcfs->setCurrentIndex(c.mode);
        ttc->setText(c.rateText);
        tzdlr->setValue(int(c.threshold));
        // Needed for the same reason as in the add branch: a stored mode equal to the current
        // index triggers no signal.
        tzdlr->setEnabled(c.mode == 1);
        ttele->setText(c.tele);
        taddress->setText(c.address);
        tnote->setText(c.note);
        chkCg->setChecked(c.cg);
        chkXs->setChecked(c.xs);
        chkKc->setChecked(c.kc);
        chkJy->setChecked(c.disabled);
        // findText returns -1 when the stored warehouse is not among the items. Saving then sends
        // hasCk false, and userModify keeps the stored warehouse.
        comCk->setCurrentIndex(comCk->findText(c.ckName));
        // The employee with code 100001 is built in and its warehouse is fixed. Disabling the box
        // only shows this; userModify enforces it on its own.
        comCk->setEnabled(getSqlValue(QStringLiteral("select u_sn from jxc_user where id=?"), {m_id.toLongLong()}) !=
                          QLatin1String("100001"));
    }
    tname->setFocus();
}

void TF_User_Card::btnSaveClick()
{
    UserCard c;
    c.name = tname->text();
    c.duty = tduty->text();
    c.tele = ttele->text();
    c.address = taddress->text();
    c.note = tnote->text();
    c.rateText = ttc->text();
    // Index -1 (nothing selected) also counts as mode 0.
    c.mode = comTcfs->currentIndex() == 1 ? 1 : 0;
    c.threshold = tzdlr->value();
    c.cg = chkCg->isChecked();
    c.xs = chkXs->isChecked();
    c.kc = chkKc->isChecked();
    c.disabled = chkJy->isChecked();
    c.hasCk = comCk->currentIndex() >= 0;
    if (c.hasCk) {
        c.ckSn = getComCode(comCk);
        c.ckName = comCk->currentText();
    }
    if (isAdd()) {
        // An empty code means the service refused the card and has told the user why. Returning
        // without accept keeps the dialog and its input.
        if (userAdd(c).isEmpty())
            return;
    } else if (!userModify(m_id, c)) {
        return;
    }
    // Cleaned in the same way as the stored u_name. With the raw text, locateRow could miss a name
    // whose characters were altered on saving.
    m_savedName = getSafeStrKeepSign(c.name.trimmed());
    accept();
}

// ---- search -------------------------------------------------------------------

TF_User_Search::TF_User_Search(TF_User* list, QWidget* parent) : CardDialog(CardMode::Modify, parent), m_list(list)
{
    // The base class needs a card mode, but this dialog loads and stores no record. m_list is not
    // owned; the list outlives the dialog, which runs modally on its stack.
    setObjectName(QStringLiteral("TF_User_Search"));
    setWindowTitle(QStringLiteral("员工查询"));
    tname = line(this, "tname", 64);
    tduty = line(this, "tduty", 16);
    ttele = line(this, "ttele", 32);
    taddress = line(this, "taddress", 64);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("员工姓名："), tname);
    form->addRow(QStringLiteral("所任职务："), tduty);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
    setFormFont(this);
    tname->setFocus();
}

void TF_User_Search::btnOKClick()
{
    // Trimming makes a field of blanks count as empty, so four such fields reset the list.
    m_list->filterData(tname->text().trimmed(), tduty->text().trimmed(), ttele->text().trimmed(),
                       taddress->text().trimmed());
    accept();
}

// ---- picker -------------------------------------------------------------------

TF_User2::TF_User2(QWidget* parent) : ListWindow(user2Spec(), parent)
{
    setObjectName(QStringLiteral("TF_User2"));
    addAction({QStringLiteral("add"), QStringLiteral("添加(F8)"), {}, false, false, [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改(F9)"), {}, true, false, [this] { btnModiClick(); }});
    addAction({QStringLiteral("ok"), QStringLiteral("确定(F5)"), {}, true, false, [this] { btnOKClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("取消(Esc)"), {}, false, false, [this] { reject(); }});
    // The base's modify action is mapped to "ok" here, whereas TF_User maps it to "modi": in the
    // picker, choosing takes the place of editing.
    setModifyAction(QStringLiteral("ok"));
    finishActions();
}

void TF_User2::FormActivate()
{
    ListWindow::FormActivate();
    setRateColumns(grid());
    // Without this right both buttons are hidden, and keyPressEvent goes by their visibility, so
    // F8 and F9 follow the same rule.
    const bool may = checkRight(QStringLiteral("qtcz"), 4);
    for (const char* key : {"add", "modi"})
        if (QPushButton* b = button(QLatin1String(key)))
            b->setVisible(may);
}

void TF_User2::btnAddClick()
{
    QString name;
    if (runUserCard(CardMode::Add, {}, this, &name)) {
        // The reloaded rows hold enabled employees only, so someone saved with "禁用" ticked will
        // not be among them.
        selectData();
        locateRow(QStringLiteral("u_name"), name);
    }
}

void TF_User2::btnModiClick()
{
    const QString id = currentText(QStringLiteral("id"));
    if (runUserCard(CardMode::Modify, id, this)) {
        selectData();
        locateRow(QStringLiteral("id"), id);
    }
}

void TF_User2::btnOKClick()
{
    // The name is handed over before accept, so it is in place when the caller's modal call
    // returns.
    pickBack(QStringLiteral("TF_User2"), currentText(QStringLiteral("u_name")));
    accept();
}

void TF_User2::keyPressEvent(QKeyEvent* e)
{
    // Tests the button, not the right, so that the keys cannot do more than the visible buttons
    // offer.
    auto shown = [this](const char* key) {
        QPushButton* b = button(QLatin1String(key));
        return b && b->isVisible();
    };
    switch (e->key()) {
    case Qt::Key_F8:
        if (shown("add"))
            runAction(QStringLiteral("add"));
        // The key is consumed even when the button is hidden, so the base window does not see it.
        return;
    case Qt::Key_F9:
        if (shown("modi"))
            runAction(QStringLiteral("modi"));
        return;
    case Qt::Key_F5:
        runAction(QStringLiteral("ok"));
        return;
    default:
        break;
    }
    ListWindow::keyPressEvent(e);
}

} // namespace velko
