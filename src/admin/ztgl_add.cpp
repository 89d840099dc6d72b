/*
 * One dialog serves both adding and editing an account set: TF_Ztgl_Add owns the controls and the
 * save path, and TF_Ztgl_Modi supplies its own load and write. Showing it runs load; OK runs
 * saveValue, which checks the name, calls write and accepts. An edit needs its row set before the
 * dialog is shown, because load fills the controls from m_row.
 */
#include "admin/ztgl_add.h"

#include "core/apperror.h"
#include "core/firststart.h"
#include "core/params.h"
#include "platform/prompt.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent) : TF_Ztgl_Add(parent, false) {}

// load is left to onShow: called from this constructor, it would run the adding version even for
// TF_Ztgl_Modi.
TF_Ztgl_Add::TF_Ztgl_Add(QWidget* parent, bool modi) : ToolDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(modi ? QStringLiteral("F_Ztgl_Modi") : QStringLiteral("F_Ztgl_Add"));
    setWindowTitle(modi ? QStringLiteral("修改帐套") : QStringLiteral("建立新帐套"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(24, 20, 24, 16);
    auto* grid = new QGridLayout;
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    tname->setMinimumWidth(260);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(32);
    grid->addWidget(new QLabel(QStringLiteral("帐套名称："), this), 0, 0);
    grid->addWidget(tname, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("帐套备注："), this), 1, 0);
    grid->addWidget(tnote, 1, 1);
    root->addLayout(grid);
    auto* box = new QGroupBox(this);
    auto* boxRow = new QHBoxLayout(box);
    chkDefault = new QRadioButton(QStringLiteral("默认帐套"), box);
    chkDefault->setObjectName(QStringLiteral("chkDefault"));
    chkForbid = new QRadioButton(QStringLiteral("禁用帐套"), box);
    chkForbid->setObjectName(QStringLiteral("chkForbid"));
    boxRow->addWidget(chkDefault);
    boxRow->addWidget(chkForbid);
    boxRow->addStretch();
    // Makes default and forbidden exclude each other.
    m_flags = new QButtonGroup(this);
    m_flags->addButton(chkDefault);
    m_flags->addButton(chkForbid);
    root->addWidget(box);
    btnOK = toolButton(this, QStringLiteral("确定(F5)"), "btnOK");
    btnCancel = toolButton(this, QStringLiteral("取消(Esc)"), "btnCancel");
    root->addLayout(toolButtonRow({btnOK, btnCancel}));
    connect(btnOK, &QPushButton::clicked, this, [this] { guarded([this] { saveValue(); }); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Ztgl_Add::FormActivate()
{
    setFormFont(this);
    load();
    tname->setFocus();
}

void TF_Ztgl_Add::load()
{
    tname->clear();
    tnote->clear();
    // Neither flag chosen: the group lets both be off only while it is not exclusive.
    m_flags->setExclusive(false);
    chkDefault->setChecked(false);
    chkForbid->setChecked(false);
    // From here a click can move the choice to the other button but not clear it.
    m_flags->setExclusive(true);
}

void TF_Ztgl_Add::write()
{
    // Keeps the created row so the caller can find its number.
    m_row = createAccountSet(tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
}

void TF_Ztgl_Add::saveValue()
{
    if (tname->text().trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("帐套名称必须填写！"));
        tname->setFocus();
        return;
    }
    // A DbError leaves the dialog open with the entries intact; accept is reached only after a
    // successful write.
    try {
        write();
    } catch (const DbError& e) {
        showError(ErrorBox::Error, QStringLiteral("帐套没有保存！\r\n\r\n") + e.message(), &e);
        return;
    }
    accept();
}

TF_Ztgl_Modi::TF_Ztgl_Modi(QWidget* parent) : TF_Ztgl_Add(parent, true) {}

void TF_Ztgl_Modi::load()
{
    tname->setText(m_row.name);
    tnote->setText(m_row.note);
    m_flags->setExclusive(false);
    chkDefault->setChecked(m_row.isDefault);
    // Default wins if the row carries both flags: only chkDefault is ticked, and saving then
    // passes forbid as false.
    chkForbid->setChecked(m_row.forbid && !m_row.isDefault);
    m_flags->setExclusive(true);
    // The built-in set cannot be newly forbidden here.
    chkForbid->setEnabled(m_row.sn != kBuiltinZtSn);
}

void TF_Ztgl_Modi::write()
{
    updateAccountSet(m_row.id, tname->text(), tnote->text(), chkDefault->isChecked(), chkForbid->isChecked());
    // Read again by sn, so m_row holds what was stored rather than what was typed.
    m_row = catalogueRow(m_row.sn);
}

} // namespace velko
