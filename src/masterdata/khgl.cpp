/*
 * Maintains customers and suppliers through one set of windows, where a PartyKind picks the texts,
 * column names and the few controls that differ. The list opens the card; the card gathers its
 * controls into a PartyCard and hands it to the party functions, and only when they accept does it
 * close, after which the list reads again and returns to the row by code. Sub-dialogs answer
 * through shared state: gPickCaller names who is asking while a dialog is open, and gPickedSn
 * carries the short code dialog's OK. The shared lists Q_Khxx and Q_Ghsxx are read again only if
 * already open. The smaller dialogs for search, customer types and copying a customer to a
 * supplier hang off the list or the card.
 */
#include "masterdata/khgl.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datamodule.h"
#include "core/datasetmodel.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/pickback.h"
#include "docframe/notelimit.h"
#include "masterdata/checktree.h"
#include "masterdata/namelists.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {


bool isCustomer(PartyKind k) { return k == PartyKind::Customer; }

// Texts of the two kinds' windows.
struct PartyTexts {
    // Two members are keys rather than wording: report goes to printList, and typeForm is the form
    // name that the card opens and registers its pick-back under.
    QString listTitle, searchLabel, note, addTitle, modiTitle, nameLabel, typeLabel, amountLabel, defaultText,
        cardNote, report, typeForm, searchTitle;
};

// Both sets are filled by position, so a new member must be added at the same place in each
// initializer, or the strings after it shift by one. They are built once and returned by
// reference.
const PartyTexts& texts(PartyKind k)
{
    static const PartyTexts kh{QStringLiteral("客户信息"),
                               QStringLiteral("请输入客户的相关信息进行查询："),
                               QStringLiteral("(被“禁用”的客户，做销售操作时将不再显示)"),
                               QStringLiteral("增加客户"),
                               QStringLiteral("修改客户"),
                               QStringLiteral("客户名称："),
                               QStringLiteral("客户类型："),
                               QStringLiteral("期初应收："),
                               QStringLiteral("默认客户"),
                               QStringLiteral("(新增此客户时,如果此客户目前欠我方的货款金额,可以在往来帐款\n中的应收款功能输入期初金额.)"),
                               QStringLiteral("khgl.fr3"),
                               QStringLiteral("TF_Khgl_Type"),
                               QStringLiteral("客户查找")};
    static const PartyTexts ghs{QStringLiteral("供货商信息"),
                                QStringLiteral("请输入供货商的相关信息进行查询："),
                                QStringLiteral("(被“禁用”的供货商，做采购操作时将不再显示)"),
                                QStringLiteral("添加供货商"),
                                QStringLiteral("修改供货商"),
                                QStringLiteral("供货商名称："),
                                QStringLiteral("供货商类型："),
                                QStringLiteral("期初应付："),
                                QStringLiteral("默认供货商"),
                                QStringLiteral("(期初应付:新增此供应商时,我方目前欠此供应商的货款金额.\n可以在往来帐款的应付款功能中输入期初金额.)"),
                                QStringLiteral("ghsgl.fr3"),
                                QStringLiteral("TF_Ghsgl_Type"),
                                QStringLiteral("供货商查找")};
    return isCustomer(k) ? kh : ghs;
}

// Builds the list's description for one kind. Fields that both tables have are named through the
// kind's PartyDesc, while the type, zone, salesman and warehouse columns are written out because
// they do not follow that pattern.
ListSpec partySpec(PartyKind k)
{
    const PartyDesc& d = partyDesc(k);
    auto c = [&d](const char* n) { return d.col(n); };
    ListSpec s;
    s.title = texts(k).listTitle;
    s.searchLabel = texts(k).searchLabel;
    s.searchOnEnter = false;
    s.filterFields = {c("sn"), c("name"), c("jm"), c("lxr"), c("tele"), c("address")};
    if (isCustomer(k))
        s.columns = {{c("sn"), "编号"},          {c("name"), "客户名称"},   {c("lxr"), "联系人"},
                     {c("tele"), "联系电话"},     {"ktname", "客户类型"},    {"z_name", "所属地区"},
                     {c("lwje"), "我方应收金额"}, {c("address"), "联系地址"}, {c("default"), "默认客户"},
                     {c("forbid"), "禁用"},       {c("jm"), "简码"},         {c("note"), "备注"},
                     {"kh_uname", "业务员"},      {"ck_name", "所属仓库"}};
    else
        s.columns = {{c("sn"), "编号"},          {c("name"), "供货商名称"}, {c("lxr"), "联系人"},
                     {c("tele"), "联系电话"},     {"gt_name", "供货商类型"}, {"z_name", "所属地区"},
                     {c("lwje"), "我方应付金额"}, {c("address"), "联系地址"}, {c("default"), "默认供货商"},
                     {c("forbid"), "禁用"},       {c("jm"), "简码"},         {c("note"), "备注"},
                     {"ck_name", "所属仓库"}};
    s.countLabelField = c("sn");
    s.countLabel = QStringLiteral("记录数");
    s.countField = c("name");
    s.size = QSize(1200, 640);
    // The kind is captured by value, since the statement is asked for long after this function has
    // returned.
    s.sql = boundListSql([k] { return partyListSql(k); });
    return s;
}

// Reopens a shared list that a caller holds open.
void reopenShared(NamedDataSet& q)
{
    if (q.isOpen())
        q.requery();
}

QPushButton* plainButton(const QString& text, QWidget* parent, const char* name)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    // Qt makes push buttons in a dialog auto-default, so without this Enter in an edit could press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

} // namespace

// ---- list ---------------------------------------------------------------------

TF_PartyList::TF_PartyList(PartyKind kind, QWidget* parent) : ListWindow(partySpec(kind), parent), m_kind(kind)
{
    setObjectName(isCustomer(kind) ? QStringLiteral("TF_Khgl") : QStringLiteral("TF_Ghsgl"));
    searchButton()->setText(QStringLiteral("查询(F2)"));
    auto* note = new QLabel(texts(kind).note, this);
    note->setStyleSheet(QStringLiteral("color: #b00000"));
    searchRow()->addWidget(note);
    const bool kh = isCustomer(kind);
    auto menu = [kh](const char* khText, const char* ghsText) {
        return QString::fromUtf8(kh ? khText : ghsText);
    };
    addAction({QStringLiteral("add"), QStringLiteral("增加"), menu("增加(&S)", "增加(&S)"), false, false,
               [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), menu("修改(&T)", "修改(&T)"), true, false,
               [this] { btnModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), menu("删除(&U)", "删除(&U)"), true, false,
               [this] { btnDeleClick(); }});
    addAction({QStringLiteral("forbid"), {}, QStringLiteral("禁用(&V)"), true, false, [this] { forbidClick(); }});
    addAction({QStringLiteral("jm"), {}, QStringLiteral("修改简码(&W)"), true, true, [this] { jmClick(); }});
    addAction({QStringLiteral("search"), QStringLiteral("查找"), QStringLiteral("查找(&X)"), false, true,
               [this] { btnSearchClick(); }});
    addAction({QStringLiteral("all"), {}, QStringLiteral("全部(&Y)"), false, false, [this] {
                   searchEdit()->clear();
                   applyQuickFilter({});
               }});
    addAction({QStringLiteral("print"), QStringLiteral("打印"), QStringLiteral("打印(&Z)"), true, false,
               [this] { btnPrinClick(); }});
    addAction({QStringLiteral("export"), QStringLiteral("导出"), {}, true, false, [this] { btnExportClick(); }});
    addAction({QStringLiteral("import"), QStringLiteral("导入"), {}, false, false, [this] { btnImportClick(); }});
    // Copying goes one way, from customers to suppliers, so only the supplier list offers it.
    if (!kh)
        addAction({QStringLiteral("copy"), QStringLiteral("复制"), {}, false, false, [this] { btnCopyClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { reject(); }});
    setModifyAction(QStringLiteral("modi"));
    finishActions();
    // A checkable action flips its tick before its handler runs. beforePopup sets the tick from
    // the row and forbidClick reads the flipped state as the wanted one.
    if (QAction* a = menuAction(QStringLiteral("forbid")))
        a->setCheckable(true);
}

QString TF_PartyList::code() const { return currentText(partyDesc(m_kind).col("sn")); }

// The warehouse column follows the gCsShtc setting, which is asked again at each activation, so a
// change of the setting shows without building the window anew.
void TF_PartyList::FormActivate()
{
    ListWindow::FormActivate();
    grid()->setColumnVisible(QStringLiteral("ck_name"), isParaOn(gCsShtc));
    grid()->setColumnMask(partyDesc(m_kind).col("lwje"), QStringLiteral("￥,0.00;-￥,0.00"));
}

// The menu is shared by all rows, so its tick is set from the current row just before it opens. An
// empty list shows it unticked.
void TF_PartyList::beforePopup()
{
    if (QAction* a = menuAction(QStringLiteral("forbid")))
        a->setChecked(hasRows() && currentText(partyDesc(m_kind).col("forbid")) == QLatin1String("True"));
}

// gPickCaller is set only around the modal card, and to an empty text for suppliers. After a save
// the card's code() is the new code, by which the fresh row is found once the list has been read
// again.
void TF_PartyList::btnAddClick()
{
    gPickCaller = isCustomer(m_kind) ? QStringLiteral("khgl_add") : QString();
    TF_PartyCard dlg(m_kind, CardMode::Add, {}, this);
    const int rc = runModal(dlg);
    gPickCaller.clear();
    if (rc == QDialog::Accepted) {
        selectData();
        locateRow(partyDesc(m_kind).col("sn"), dlg.code());
    }
}

void TF_PartyList::btnModiClick()
{
    // Taken before the card opens, because selectData replaces the rows and the current row may
    // then be another one.
    const QString c = code();
    gPickCaller = isCustomer(m_kind) ? QStringLiteral("khgl_modi") : QString();
    TF_PartyCard dlg(m_kind, CardMode::Modify, c, this);
    const int rc = runModal(dlg);
    gPickCaller.clear();
    if (rc == QDialog::Accepted) {
        selectData();
        locateRow(partyDesc(m_kind).col("sn"), c);
    }
}

// The list is read again only when partyDelete reports a deletion; a refusal or a No leaves rows
// and position alone.
void TF_PartyList::btnDeleClick()
{
    if (partyDelete(m_kind, code()))
        selectData();
}

void TF_PartyList::btnSearchClick()
{
    TF_PartySearch dlg(this, this);
    runModal(dlg);
}

// Applies the search dialog's criteria to the rows already loaded, without a new query. The
// criteria come by position and must be in the order of `fields` below: name, contact, telephone,
// address, type, zone. Empty ones are ignored and the others must all match.
void TF_PartyList::filterData(const QStringList& criteria)
{
    bool any = false;
    for (const QString& c : criteria)
        any = any || !c.isEmpty();
    // A search with nothing filled in means the whole list, so the quick search is emptied as
    // well.
    if (!any) {
        searchEdit()->clear();
        applyQuickFilter({});
        return;
    }
    const PartyDesc& d = partyDesc(m_kind);
    const QStringList fields{d.col("name"), d.col("lxr"), d.col("tele"), d.col("address"),
                             isCustomer(m_kind) ? QStringLiteral("kt_name") : QStringLiteral("gt_name"),
                             QStringLiteral("z_name")};
    // Column numbers are looked up once here instead of for every row. With only the telephone
    // filled in, for example, a single test remains.
    QVector<std::pair<int, QString>> tests;
    for (int i = 0; i < fields.size() && i < criteria.size(); ++i)
        if (!criteria.at(i).isEmpty())
            tests.push_back({dataSet().fieldIndex(fields.at(i)), criteria.at(i)});
    // The filter outlives this call, so it takes its own copy of the tests. A field that the list
    // does not have gives column -1, which rejects every row instead of being skipped.
    setRowFilter([tests](const DataSet& ds, int row) {
        for (const auto& [col, text] : tests)
            if (col < 0 || !ds.textAt(row, col).contains(text, Qt::CaseInsensitive))
                return false;
        return true;
    });
}

void TF_PartyList::forbidClick()
{
    QAction* a = menuAction(QStringLiteral("forbid"));
    // The action already shows the state after the click. Without an action the row's own state is
    // turned round instead.
    const bool on = a ? a->isChecked() : currentText(partyDesc(m_kind).col("forbid")) != QLatin1String("True");
    const QString c = code();
    partySetForbid(m_kind, c, on);
    selectData();
    locateRow(partyDesc(m_kind).col("sn"), c);
}

// Serves both kinds, although the dialog carries the supplier's name. The dialog's OK is known by
// gPickedSn being "1", not by the result of runModal, so the global is emptied first lest an older
// pick count as an OK, and emptied again afterwards.
void TF_PartyList::jmClick()
{
    const PartyDesc& d = partyDesc(m_kind);
    const QString c = code();
    gPickedSn.clear();
    TF_Ghsgl_Jm dlg(this);
    dlg.lName->setText(currentText(d.col("name")));
    dlg.tjm->setText(currentText(d.col("jm")));
    runModal(dlg);
    if (gPickedSn == QLatin1String("1")) {
        partySetJm(m_kind, c, dlg.tjm->text());
        selectData();
        locateRow(d.col("sn"), c);
    }
    gPickedSn.clear();
}

void TF_PartyList::btnPrinClick()
{
    printList(texts(m_kind).report, QStringLiteral("frxDBDataset1"));
}

void TF_PartyList::btnExportClick() { exportList(); }

void TF_PartyList::btnImportClick()
{
    openForm(isCustomer(m_kind) ? QStringLiteral("TF_Khgl_Import") : QStringLiteral("TF_Ghsgl_Import"), this,
             QStringLiteral("导入"));
    // Read again whatever happened in the import window, as openForm's outcome is not looked at
    // here.
    selectData();
}

void TF_PartyList::btnCopyClick()
{
    TF_Ghsgl_Copy dlg(this);
    runModal(dlg);
    // The code stays empty unless a customer was really copied, so it decides in place of the
    // dialog's result.
    if (!dlg.copiedCode().isEmpty()) {
        selectData();
        locateRow(QStringLiteral("ghs_sn"), dlg.copiedCode());
    }
}

// ---- card ---------------------------------------------------------------------

TF_PartyCard::TF_PartyCard(PartyKind kind, CardMode mode, const QString& code, QWidget* parent)
    : CardDialog(mode, parent), m_kind(kind), m_code(code)
{
    const PartyTexts& t = texts(kind);
    const bool kh = isCustomer(kind);
    setObjectName((kh ? QStringLiteral("TF_Khgl_") : QStringLiteral("TF_Ghsgl_")) +
                  (mode == CardMode::Add ? QStringLiteral("Add") : QStringLiteral("Modi")));
    setWindowTitle(mode == CardMode::Add ? t.addTitle : t.modiTitle);
    btnSave->setText(QStringLiteral("确定(F5)"));
    btnExit->setText(QStringLiteral("取消(Esc)"));

    auto line = [this](const char* name, int max) { return cardLineEdit(this, name, max); };
    tname = line("tname", 128);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    btnType = plainButton(QStringLiteral("..."), this, "btnType");
    btnType->setMaximumWidth(36);
    // Some lengths depend on the kind: zone and contact take 32 characters for customers and 16
    // for suppliers.
    tZone = line("tZone", kh ? 32 : 16);
    tZone->setPlaceholderText(QStringLiteral("不存在的地区保存后会自动加入"));
    btnZone = plainButton(QStringLiteral("..."), this, "btnZone");
    btnZone->setMaximumWidth(36);
    ttele = line("ttele", 32);
    tlxr = line("tlxr", kh ? 32 : 16);
    tje = new QDoubleSpinBox(this);
    tje->setObjectName(QStringLiteral("tje"));
    // A Qt spin box starts with the range 0 to 99.99 and forces values into it, so without this an
    // opening amount that is negative or larger would be altered on loading.
    tje->setRange(-kMaxAmount, kMaxAmount);
    tje->setDecimals(2);
    tje->setPrefix(QStringLiteral("￥"));
    tje->setGroupSeparatorShown(true);
    taddress = line("taddress", 128);
    // Typing stops where the save would cut the note.
    tnote = new doc::NoteEdit(partyDesc(kind).noteMax, this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaximumHeight(60);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    chkDefault = new QCheckBox(t.defaultText, this);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QCheckBox(QStringLiteral("禁用"), this);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));

    auto* form = new QGridLayout;
    int r = 0;
    // Adds one labelled line and moves the shared row counter on. With an extra widget the two
    // share the cell and the edit takes the spare width.
    auto row = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        form->addWidget(new QLabel(label, this), r, 0);
        if (extra) {
            auto* h = new QHBoxLayout;
            h->addWidget(w, 1);
            h->addWidget(extra);
            form->addLayout(h, r, 1);
        } else {
            form->addWidget(w, r, 1);
        }
        ++r;
    };
    row(t.nameLabel, tname);
    row(t.typeLabel, comType, btnType);
    row(QStringLiteral("所属地区："), tZone, btnZone);
    row(QStringLiteral("联系电话："), ttele);
    row(QStringLiteral("联系人："), tlxr);
    row(t.amountLabel, tje);
    row(QStringLiteral("联系地址："), taddress);
    row(QStringLiteral("备        注："), tnote);
    auto* ckLabel = new QLabel(QStringLiteral("绑定仓库："), this);
    form->addWidget(ckLabel, r, 0);
    form->addWidget(comCk, r++, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkDefault);
    checks->addWidget(chkForbid);
    checks->addStretch();
    form->addLayout(checks, r++, 1);
    // Label and combo are only hidden when the setting is off. The combo is still filled and its
    // choice still goes into the save.
    const bool shtc = isParaOn(gCsShtc);
    ckLabel->setVisible(shtc);
    comCk->setVisible(shtc);

    auto* body = new QHBoxLayout;
    body->addLayout(form, 1);
    // Only customers have salesmen. For suppliers no tree is built, and the save tests the pointer
    // before it reads the ticks.
    if (kh) {
        auto* box = new QVBoxLayout;
        box->addWidget(new QLabel(QStringLiteral("所属业务员："), this));
        chkTree = new NameCheckTree(this);
        chkTree->setObjectName(QStringLiteral("chkTree"));
        chkTree->setMinimumWidth(180);
        box->addWidget(chkTree, 1);
        body->addLayout(box);
    }

    // The zone panel: the zones to pick one into the zone edit.
    zonePanel = new QWidget(this);
    zonePanel->setObjectName(QStringLiteral("zonePanel"));
    auto* zl = new QVBoxLayout(zonePanel);
    zoneGrid = new Grid(zonePanel);
    zoneGrid->setObjectName(QStringLiteral("zoneGrid"));
    auto* zm = new DataSetModel(m_zones, zonePanel);
    zm->setCaptions({{"z_sn", "编号"}, {"z_name", "所属地区"}, {"z_jm", "简码"}});
    zoneGrid->setModel(zm);
    zl->addWidget(zoneGrid, 1);
    auto* zb = new QHBoxLayout;
    auto* zAdd = plainButton(QStringLiteral("添加(F8)"), zonePanel, "btnZoneAdd");
    auto* zOk = plainButton(QStringLiteral("确定(F5)"), zonePanel, "btnZoneOK");
    auto* zExit = plainButton(QStringLiteral("退出(Esc)"), zonePanel, "btnZoneExit");
    zb->addStretch();
    zb->addWidget(zAdd);
    zb->addWidget(zOk);
    zb->addWidget(zExit);
    zl->addLayout(zb);
    // showZonePanel and hideZonePanel add and take off exactly this width, so it must not change
    // while the panel is shown.
    zonePanel->setMinimumWidth(300);
    zonePanel->hide();
    body->addWidget(zonePanel);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body, 1);
    auto* note = new QLabel(t.cardNote, this);
    note->setStyleSheet(QStringLiteral("color: #0000b0"));
    outer->addWidget(note);
    outer->addLayout(buttonRow());
    resize(kh ? 820 : 640, 520);

    connect(btnType, &QPushButton::clicked, this, [this] { guarded([this] { btnTypeClick(); }); });
    connect(btnZone, &QPushButton::clicked, this, [this] { guarded([this] { showZonePanel(); }); });
    connect(zAdd, &QPushButton::clicked, this, [this] { guarded([this] { zoneAddClick(); }); });
    connect(zOk, &QPushButton::clicked, this, [this] { guarded([this] { zoneOKClick(); }); });
    connect(zExit, &QPushButton::clicked, this, [this] { hideZonePanel(); });
    // zoneOKClick takes the zone from the data set's current record, so the record is moved to the
    // clicked row first.
    connect(zoneGrid, &Grid::rowDoubleClicked, this, [this](int row) {
        m_zones.moveTo(row);
        guarded([this] { zoneOKClick(); });
    });
    // A row below 0 means that no row is current, for instance when the filter leaves none; the
    // data set then keeps its position.
    connect(zoneGrid, &Grid::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_zones.moveTo(row);
    });
    // Typing narrows the zones at once. Code that sets the edit itself blocks the signal where
    // this is not wanted.
    connect(tZone, &QLineEdit::textChanged, this, [this] { filterZones(); });

    // The types dialog hands its choice back into this card's list.
    m_typePick = std::make_unique<PickBackEntry>(t.typeForm, tag(), [this](const QString& name) {
        // A customer of the retail type keeps its type when it comes back from the types dialog.
        if (isCustomer(m_kind) && !isAdd() && m_storedTypeCode == QLatin1String("1000"))
            return;
        // The whole list is filled again, not just selected in, so that types changed in the
        // dialog appear with their present names.
        fillTypes(name);
    });
}

TF_PartyCard::~TF_PartyCard() = default;

// Gives khgl_add, khgl_modi, ghsgl_add or ghsgl_modi. The pick-back is registered under this text
// and gPickCaller is set to it while a dialog is open, so both sides must go on using this one
// method.
QString TF_PartyCard::tag() const
{
    return (isCustomer(m_kind) ? QStringLiteral("khgl_") : QStringLiteral("ghsgl_")) +
           (isAdd() ? QStringLiteral("add") : QStringLiteral("modi"));
}

// Customer types are filled together with their codes, because the save needs the code from
// getComCode; supplier types are known by name alone.
void TF_PartyCard::fillTypes(const QString& select)
{
    if (isCustomer(m_kind))
        fillComCode(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("kt_sn"),
                    QStringLiteral("id"));
    else
        fillComText(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QStringLiteral("id"),
                    QStringLiteral("1"));
    // A name that is not in the list gives -1, which leaves nothing selected, and the save then
    // passes hasType as false.
    comType->setCurrentIndex(comType->findText(select));
}

void TF_PartyCard::fillWarehouses()
{
    fillOperatorCk(comCk, kAllCkItem);
}

// Keeps the zones whose number, name or short code contains the typed text, in any case. An empty
// edit shows them all.
void TF_PartyCard::filterZones()
{
    const QString key = tZone->text().trimmed().toUpper();
    if (key.isEmpty()) {
        m_zones.clearFilter();
        return;
    }
    m_zones.setFilter([key](const DataSet& ds, int row) {
        for (const char* f : {"z_sn", "z_name", "z_jm"})
            if (ds.textAt(row, QLatin1String(f)).contains(key, Qt::CaseInsensitive))
                return true;
        return false;
    });
}

// Brings the card to its starting state. The lists are filled first, because a stored type,
// warehouse or salesman can only be selected once its entry is there.
void TF_PartyCard::FormActivate()
{
    const bool kh = isCustomer(m_kind);
    m_zones.open(QStringLiteral("select * from jxc_zone order by id"));
    zoneGrid->hideColumns({QStringLiteral("id"), QStringLiteral("z_default")});
    hideZonePanel();
    fillWarehouses();
    if (kh) {
        QStringList names;
        DataSet users;
        users.open(QStringLiteral("select u_name from jxc_user order by id"));
        for (users.first(); !users.eof(); users.next())
            names << users.text(QStringLiteral("u_name"));
        // The names must be in the tree before the modify branch below works out the ticks, as it
        // matches the stored text against chkTree->names().
        chkTree->setNames(QStringLiteral("选择业务员"), names);
    }
    if (isAdd()) {
        fillTypes({});
        comType->setCurrentIndex(kh ? (comType->count() > 0 ? 0 : -1) : 0);
        comCk->setCurrentIndex(comCk->count() > 0 && comCk->itemText(0) == kAllCkItem ? 0 : (comCk->count() > 0 ? 0 : -1));
        for (QLineEdit* e : {tname, tZone, ttele, tlxr, taddress})
            e->clear();
        tnote->clear();
        tje->setValue(0);
        tje->setEnabled(true);
        chkDefault->setChecked(false);
        chkForbid->setChecked(false);
    } else {
        const PartyCard c = partyLoad(m_kind, m_code);
        // Kept for the pick-back from the types dialog, which must know the stored type and not
        // the one now shown in the combo.
        m_storedTypeCode = c.typeCode;
        tname->setText(c.name);
        tlxr->setText(c.lxr);
        ttele->setText(c.tele);
        taddress->setText(c.address);
        tnote->setPlainText(c.note);
        tje->setValue(c.amount);
        fillTypes(c.typeName);
        {
            // Blocked so that loading the zone does not filter the zone list; showZonePanel
            // applies the filter when the panel is opened.
            const QSignalBlocker block(tZone);
            tZone->setText(c.zone);
        }
        chkDefault->setChecked(c.isDefault);
        chkForbid->setChecked(c.forbid);
        // A warehouse that is not among the operator's entries gives -1, so the save passes hasCk
        // as false rather than some other warehouse.
        comCk->setCurrentIndex(comCk->findText(c.ckName));
        // The party with code 100001 is built in. As a customer its type is locked, and for both
        // kinds its warehouse is; the locked combos are still read by the save.
        const bool builtIn = m_code == QLatin1String("100001");
        comType->setEnabled(!(builtIn && kh));
        btnType->setEnabled(!(builtIn && kh));
        comCk->setEnabled(!builtIn);
        tje->setEnabled(openingEditable(m_kind, m_code));
        if (kh) {
            DataSet row;
            row.open(QStringLiteral("select kh_uname from jxc_khxx where kh_sn=?"), {m_code});
            chkTree->setTicks(tickNameList(chkTree->names(), row.isEmpty() ? QString() : row.text("kh_uname")));
        }
    }
    tname->setFocus();
}

// Only collects the controls and leaves the judging to partyAdd and partyModify. An empty code or
// a false from them keeps the card open with everything as typed.
void TF_PartyCard::btnSaveClick()
{
    PartyCard c;
    c.name = tname->text();
    c.lxr = tlxr->text();
    c.tele = ttele->text();
    c.address = taddress->text();
    c.note = tnote->toPlainText();
    c.zone = tZone->text();
    c.amount = tje->value();
    c.isDefault = chkDefault->isChecked();
    c.forbid = chkForbid->isChecked();
    // An index of -1 means nothing is selected. The flag tells that apart from a chosen entry, so
    // the type fields are left unset in that case.
    c.hasType = comType->currentIndex() >= 0;
    if (c.hasType) {
        c.typeName = comType->currentText();
        if (isCustomer(m_kind))
            c.typeCode = getComCode(comType);
    }
    c.hasCk = comCk->currentIndex() >= 0;
    if (c.hasCk) {
        c.ckSn = getComCode(comCk);
        c.ckName = comCk->currentText();
    }
    if (chkTree)
        c.salesmen = chkTree->tickedNames();
    if (isAdd()) {
        const QString code = partyAdd(m_kind, c);
        if (code.isEmpty())
            return;
        // The list reads this through code() after the card has closed, to find the new row.
        m_code = code;
        if (isCustomer(m_kind)) {
            gDlgResult = QStringLiteral("xs9");
            reopenShared(Q_Khxx);
        } else {
            reopenShared(Q_Ghsxx);
        }
    } else {
        if (!partyModify(m_kind, m_code, c))
            return;
        if (isCustomer(m_kind))
            reopenShared(Q_Khxx);
    }
    accept();
}

void TF_PartyCard::btnTypeClick()
{
    // The tag must be in place before the dialog opens and is removed afterwards, so that a later
    // use of the same dialog is not taken for this card's.
    gPickCaller = tag();
    openForm(texts(m_kind).typeForm, this);
    gPickCaller.clear();
}

// The growth depends on the panel being closed, so a second press of the button does not widen the
// card again. A customer card goes from 820 to 1120 and hideZonePanel brings it back to 820.
void TF_PartyCard::showZonePanel()
{
    // The card grows by the panel rather than squeezing its edits.
    if (!zonePanel->isVisible())
        resize(width() + zonePanel->minimumWidth(), height());
    zonePanel->show();
    filterZones();
    zoneGrid->setFocus();
}

void TF_PartyCard::hideZonePanel()
{
    // FormActivate calls this with the panel still closed; without the test the card would lose
    // 300 in width each time.
    if (zonePanel->isVisible()) {
        zonePanel->hide();
        resize(width() - zonePanel->minimumWidth(), height());
    }
}

void TF_PartyCard::zoneAddClick()
{
    gPickCaller = tag();
    openForm(QStringLiteral("TF_Zone"), this);
    gPickCaller.clear();
    // A zone added in the window is not in the open data set yet. After the new read the typed
    // text is applied again, so the new zone shows only if it matches.
    m_zones.requery();
    filterZones();
}

// Takes the current zone into the edit. When the filter has left no zone, the typed text stays as
// it is and the panel just closes.
void TF_PartyCard::zoneOKClick()
{
    if (!m_zones.isEmpty() && !m_zones.eof()) {
        // Without the block, setting the text would filter the zones by the name just picked, only
        // for the filter to be dropped a moment later.
        const QSignalBlocker block(tZone);
        tZone->setText(m_zones.text(QStringLiteral("z_name")));
    }
    hideZonePanel();
    m_zones.clearFilter();
}

void TF_PartyCard::keyPressEvent(QKeyEvent* e)
{
    // Customers: while the zone panel is shown its keys are F8, F5 and Esc.
    if (isCustomer(m_kind) && zonePanel->isVisible()) {
        switch (e->key()) {
        case Qt::Key_F8:
            guarded([this] { zoneAddClick(); });
            return;
        case Qt::Key_F5:
            guarded([this] { zoneOKClick(); });
            return;
        case Qt::Key_Escape:
            hideZonePanel();
            return;
        default:
            break;
        }
    }
    CardDialog::keyPressEvent(e);
}

// ---- search ------------------------------------------------------------------

TF_PartySearch::TF_PartySearch(TF_PartyList* list, QWidget* parent) : CardDialog(CardMode::Modify, parent), m_list(list)
{
    const bool kh = isCustomer(list->kind());
    setObjectName(kh ? QStringLiteral("TF_Khgl_Search") : QStringLiteral("TF_Ghsgl_Search"));
    setWindowTitle(texts(list->kind()).searchTitle);
    auto line = [this](const char* name, int max) { return cardLineEdit(this, name, max, 240); };
    tname = line("tname", 64);
    tlxr = line("tlxr", 16);
    ttele = line("ttele", 32);
    taddress = line("taddress", 64);
    comType = new QComboBox(this);
    comType->setObjectName(QStringLiteral("comType"));
    comZone = new QComboBox(this);
    comZone->setObjectName(QStringLiteral("comZone"));
    // filterData compares the text shown in the rows, so both kinds are filled by name here,
    // without the codes that the customer card needs.
    if (kh)
        fillComText(comType, QStringLiteral("jxc_khtype"), QStringLiteral("kt_name"), QStringLiteral("id"),
                    QStringLiteral("1"));
    else
        fillComText(comType, QStringLiteral("jxc_ghstype"), QStringLiteral("gt_name"), QStringLiteral("id"),
                    QStringLiteral("1"));
    fillComText(comZone, QStringLiteral("jxc_zone"), QStringLiteral("z_name"), QStringLiteral("id"),
                QStringLiteral("1"));
    comType->setCurrentIndex(0);
    comZone->setCurrentIndex(0);
    auto* form = new QFormLayout;
    form->addRow(texts(list->kind()).nameLabel, tname);
    form->addRow(QStringLiteral("联系人："), tlxr);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(texts(list->kind()).typeLabel, comType);
    form->addRow(QStringLiteral("所属地区："), comZone);
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("取消(Esc)"));
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
    setFormFont(this);
    tname->setFocus();
}

// The order of the six texts is a contract with filterData, which pairs them with its fields by
// position. Trimming makes an edit holding only blanks count as empty.
void TF_PartySearch::btnOKClick()
{
    m_list->filterData({tname->text().trimmed(), tlxr->text().trimmed(), ttele->text().trimmed(),
                        taddress->text().trimmed(), comType->currentText().trimmed(),
                        comZone->currentText().trimmed()});
    accept();
}

// ---- short code -----------------------------------------------------------------

TF_Ghsgl_Jm::TF_Ghsgl_Jm(QWidget* parent) : CardDialog(CardMode::Modify, parent)
{
    setObjectName(QStringLiteral("TF_Ghsgl_Jm"));
    setWindowTitle(QStringLiteral("修改简码"));
    lName = new QLabel(this);
    lName->setObjectName(QStringLiteral("lName"));
    tjm = new QLineEdit(this);
    tjm->setObjectName(QStringLiteral("tjm"));
    tjm->setMaxLength(20);
    tjm->setMinimumWidth(220);
    installKeyFilter(tjm);
    auto* form = new QFormLayout;
    form->addRow(lName);
    form->addRow(QStringLiteral("简        码："), tjm);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
}

// Writes nothing itself. jmClick sees the "1" and then reads the text from the dialog, which still
// exists after closing because it lives on the caller's stack.
void TF_Ghsgl_Jm::btnSaveClick()
{
    gPickedSn = QStringLiteral("1");
    accept();
}

// ---- customer types ----------------------------------------------------------------

namespace {
ListSpec typeSpec()
{
    ListSpec s;
    s.title = QStringLiteral("客户类型");
    s.columns = {{"kt_sn", "类型编号"}, {"kt_name", "类型名称"}};
    s.size = QSize(420, 360);
    s.sql = fixedListSql(QStringLiteral("select * from jxc_khtype"), QStringLiteral("id"));
    return s;
}
} // namespace

TF_Khgl_Type::TF_Khgl_Type(QWidget* parent) : ListWindow(typeSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Khgl_Type"));
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), {}, true, false, [this] { btnModiClick(); }});
    addAction({QStringLiteral("ok"), QStringLiteral("确定"), {}, true, false, [this] { btnOKClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { reject(); }});
    // The modify action here is the pick, not the rename, since the window mainly serves to choose
    // a type for the card.
    setModifyAction(QStringLiteral("ok"));
    finishActions();
}

void TF_Khgl_Type::btnModiClick()
{
    // Renaming leaves the type number as it is, so the row can be found by it after the list has
    // been read again.
    const QString sn = currentText(QStringLiteral("kt_sn"));
    TF_Khgl_Type_Sele dlg(sn, currentText(QStringLiteral("kt_name")), this);
    if (runModal(dlg) == QDialog::Accepted) {
        selectData();
        locateRow(QStringLiteral("kt_sn"), sn);
    }
}

void TF_Khgl_Type::btnOKClick()
{
    // The form name must equal the customers' typeForm, under which the card has registered. The
    // card's callback then fills its combo again and selects this name.
    pickBack(QStringLiteral("TF_Khgl_Type"), currentText(QStringLiteral("kt_name")));
    accept();
}

TF_Khgl_Type_Sele::TF_Khgl_Type_Sele(const QString& ktSn, const QString& name, QWidget* parent)
    : CardDialog(CardMode::Modify, parent), m_ktSn(ktSn)
{
    setObjectName(QStringLiteral("TF_Khgl_Type_Sele"));
    setWindowTitle(QStringLiteral("客户类型修改"));
    tname = new QLineEdit(name, this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(16);
    tname->setMinimumWidth(200);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类型名称："), tname);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
}

void TF_Khgl_Type_Sele::btnSaveClick()
{
    // A refused rename leaves the dialog open with the typed name, and the shared customer list is
    // not touched.
    if (!khTypeRename(m_ktSn, tname->text()))
        return;
    reopenShared(Q_Khxx);
    accept();
}

// ---- copy from customers -------------------------------------------------------------

namespace {
// The short code is searched though it has no column of its own. kh_sn has none either, but
// btnOKClick reads it, so the statement must go on returning it.
ListSpec copySpec()
{
    ListSpec s;
    s.title = QStringLiteral("复制客户资料到供货商信息");
    s.searchLabel = QStringLiteral("输入客户信息查找：");
    s.filterFields = {"kh_jm", "kh_name", "kh_lxr", "kh_tele"};
    s.columns = {{"kh_name", "客户名称"},    {"kh_lxr", "联系人"},     {"kh_tele", "联系电话"},
                 {"kh_address", "联系地址"}, {"kt_name", "客户类型"}, {"z_name", "所属地区"}};
    s.size = QSize(900, 520);
    s.sql = boundListSql(khCopyListSql);
    return s;
}
} // namespace

TF_Ghsgl_Copy::TF_Ghsgl_Copy(QWidget* parent) : ListWindow(copySpec(), parent)
{
    setObjectName(QStringLiteral("TF_Ghsgl_Copy"));
    addAction({QStringLiteral("ok"), QStringLiteral("确定(F5)"), {}, false, false, [this] { btnOKClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出(Esc)"), {}, false, false, [this] { reject(); }});
    setModifyAction(QStringLiteral("ok"));
    finishActions();
}

void TF_Ghsgl_Copy::btnOKClick()
{
    // With nothing to copy, OK acts like a cancel: the copied code stays empty and the supplier
    // list does not read again.
    if (!hasRows()) {
        reject();
        return;
    }
    const QString code = ghsCopyFromKh(currentText(QStringLiteral("kh_sn")));
    if (code.isEmpty())
        return; // refused: the dialog stays
    // Set only after the copy has succeeded, since the list takes any text here as a new supplier
    // to move to.
    m_copied = code;
    reopenShared(Q_Ghsxx);
    accept();
}

void TF_Ghsgl_Copy::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        // Goes through the action rather than calling btnOKClick, so the key and the button take
        // the same path.
        runAction(QStringLiteral("ok"));
        return;
    }
    ListWindow::keyPressEvent(e);
}

} // namespace velko
