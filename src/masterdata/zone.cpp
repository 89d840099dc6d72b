/*
 * Runs one window over either of two name lists, picked by a flag at construction. The flag
 * selects the grid's query and a descriptor, which goes with every save and delete to the service
 * functions that do the checks and the database work. Adding and modifying share one side panel;
 * the stored row id tells the save which of the two it is. After a successful write the grid is
 * queried again.
 */
#include "masterdata/zone.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/pickback.h"
#include "platform/keyfilter.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

// Built from the flag alone, because the base constructor needs the spec before any member here is
// initialised.
ListSpec nameListSpec(bool zones)
{
    ListSpec s;
    s.title = QStringLiteral("基本资料设置");
    if (zones) {
        s.searchLabel = QStringLiteral("输入地区信息查询：");
        s.filterFields = {"z_sn", "z_name", "z_jm"};
        s.columns = {{"z_sn", "编号"}, {"z_name", "所属地区"}, {"z_jm", "简码"}, {"z_default", "默认选择"}};
    } else {
        s.columns = {{"gt_sn", "编号"}, {"gt_name", "供货商类型"}, {"gt_default", "默认选择"}};
    }
    s.size = QSize(720, 440);
    // "id" is no grid column, yet the handlers read it from the current row, so the query has to
    // select it too.
    s.sql = fixedListSql(QStringLiteral("select * from ") + QLatin1String((zones ? zoneDesc() : ghsTypeDesc()).table),
                         QStringLiteral("id"));
    return s;
}

} // namespace

// m_desc is a reference; it stays valid because both descriptors are function statics.
TF_NameList::TF_NameList(bool zones, QWidget* parent)
    : ListWindow(nameListSpec(zones), parent), m_desc(zones ? zoneDesc() : ghsTypeDesc()), m_zones(zones)
{
    setObjectName(zones ? QStringLiteral("TF_Zone") : QStringLiteral("TF_Ghsgl_Type"));
    setGridTitle(zones ? QStringLiteral("所属地区设置") : QStringLiteral("供货商类型设置"));
    addAction({QStringLiteral("add"), QStringLiteral("添加"), {}, false, false, [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), {}, true, false, [this] { btnModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), {}, true, false, [this] { btnDeleClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { btnExitClick(); }});
    setModifyAction(QStringLiteral("modi"));
    finishActions();

    editPanel = new QGroupBox(this);
    editPanel->setObjectName(QStringLiteral("editPanel"));
    auto* form = new QFormLayout(editPanel);
    tname = new QLineEdit(editPanel);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(zones ? 16 : 32);
    tname->setMinimumWidth(160);
    if (!zones)
        installKeyFilter(tname);
    chkDefault = new QCheckBox(QStringLiteral("默认选择"), editPanel);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    form->addRow(zones ? QStringLiteral("所属地区：") : QStringLiteral("供货商类型："), tname);
    form->addRow(QString(), chkDefault);
    auto* ok = new QPushButton(QStringLiteral("确定"), editPanel);
    ok->setObjectName(QStringLiteral("btnPanelOK"));
    auto* exit = new QPushButton(QStringLiteral("退出"), editPanel);
    exit->setObjectName(QStringLiteral("btnPanelExit"));
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(exit);
    form->addRow(row);
    // The save reaches the database and so runs inside guarded; leaving the panel only switches
    // widgets.
    connect(ok, &QPushButton::clicked, this, [this] { guarded([this] { panelOKClick(); }); });
    connect(exit, &QPushButton::clicked, this, [this] { panelExitClick(); });
    setSidePanel(editPanel);
    editPanel->hide();
}

void TF_NameList::FormActivate()
{
    ListWindow::FormActivate();
    showPanel(false);
}

// isVisible is also false while the window itself is not shown, whatever the panel's own state.
bool TF_NameList::editing() const { return editPanel->isVisible(); }

// Add and modify are disabled while the panel is open, so neither can replace m_editId in the
// middle of an entry.
void TF_NameList::showPanel(bool on)
{
    editPanel->setVisible(on);
    for (const char* key : {"add", "modi"})
        if (QPushButton* b = button(QLatin1String(key)))
            b->setEnabled(!on);
    if (on)
        tname->setFocus();
}

// The empty m_editId is what makes the next save insert a row.
void TF_NameList::btnAddClick()
{
    m_editId.clear();
    tname->clear();
    chkDefault->setChecked(false);
    showPanel(true);
}

// The id is taken when the panel opens, so the save goes to this row even if the grid's current
// row changes meanwhile.
void TF_NameList::btnModiClick()
{
    m_editId = currentText(QStringLiteral("id"));
    tname->setText(currentText(QLatin1String(m_desc.nameCol)));
    // The flag is compared as text: only exactly "True" ticks the box.
    chkDefault->setChecked(currentText(QLatin1String(m_desc.defaultCol)) == QLatin1String("True"));
    showPanel(true);
}

void TF_NameList::btnDeleClick()
{
    if (nameListDelete(m_desc, currentText(QStringLiteral("id"))))
        selectData();
}

// A refused save returns early and leaves the panel open with the typed text.
void TF_NameList::panelOKClick()
{
    if (!nameListSave(m_desc, m_editId, tname->text(), chkDefault->isChecked()))
        return;
    const QString keep = m_editId;
    selectData();
    // A modified row is selected again after the reload; for an added one there is no id to look
    // for.
    if (!keep.isEmpty())
        locateRow(QStringLiteral("id"), keep);
    showPanel(false);
}

void TF_NameList::panelExitClick() { showPanel(false); }

void TF_NameList::btnExitClick()
{
    // The supplier types hand the current type back into the card that opened them.
    if (!m_zones && (gPickCaller == QLatin1String("ghsgl_add") || gPickCaller == QLatin1String("ghsgl_modi")))
        pickBack(QStringLiteral("TF_Ghsgl_Type"), currentText(QStringLiteral("gt_name")));
    accept();
}

} // namespace velko
