/*
 * Runs the department list and its one-field editor, with the writes themselves left to saveDept
 * and deleteDept. Adding and modifying share openEditor, which shows the editor modally and, after
 * a save, reloads the list and finds the row by the code the save returned. The global gPickCaller
 * decides how results reach the caller: either the shared query Q_Dept2 is reopened, or the chosen
 * code goes out through pickBack. It has to stay unchanged while the list is open, since saving,
 * deleting and confirming each read it again.
 */
#include "finance/dept.h"

#include "core/datamodule.h"
#include "core/globals.h"
#include "core/pickback.h"
#include "core/safestr.h"
#include "finance/cash_service.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

ListSpec deptSpec()
{
    ListSpec s;
    s.title = QStringLiteral("部门管理");
    s.searchLabel = QStringLiteral("部门名称或编号：");
    s.searchOnEnter = true;
    s.columns = {{"de_sn", "部门编号"}, {"de_name", "部门名称"}};
    s.hiddenFields = {"id"};
    s.countField = "de_sn";
    s.size = QSize(560, 480);
    return s;
}

void reopenDept2() { Q_Dept2.open(QStringLiteral("select * from jxc_dept order by id")); }

} // namespace

TF_Dept::TF_Dept(QWidget* parent) : ListWindow(deptSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Dept"));
    searchButton()->setText(QStringLiteral("查询(F2)"));
    searchButton()->setObjectName(QStringLiteral("btnSearch2"));
    searchEdit()->setObjectName(QStringLiteral("tkey"));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&I)"), false, false,
               [this] { btnAddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&L)"), true, false,
               [this] { btn_ModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QStringLiteral("删除(&D)"), true, false,
               [this] { btnDeleClick(); }});
    addAction({QStringLiteral("ok"), QStringLiteral("确定"), {}, false, false, [this] { btnOKClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { btnExitClick(); }});
    setModifyAction(QStringLiteral("modi"));
    finishActions();
}

bool TF_Dept::readsDept2(const QString& caller)
{
    return caller == QLatin1String("bmly") || caller == QLatin1String("bmth") || caller == QLatin1String("scrk") ||
           caller == QLatin1String("sctk");
}

// The search text comes from the edit itself, so the key argument is unused. Blank input adds no
// condition and lists every department; otherwise the text may match the name or the code.
SortableSql TF_Dept::listSql(const QString&, SqlParams& params)
{
    SortableSql s{QStringLiteral("select * from jxc_dept where 1=1"), QStringLiteral("id")};
    const QString key = getSafeStr(searchEdit()->text().trimmed());
    if (!key.isEmpty())
        s.base += QStringLiteral(" and ") + likeAnyOf({QStringLiteral("de_name"), QStringLiteral("de_sn")}, key, params);
    return s;
}

// gOpenMode is borrowed for the time of the dialog and put back before the reload, because the
// window that opened this list may still rely on its own value.
void TF_Dept::openEditor(CardMode mode)
{
    const QString keepMode = gOpenMode;
    gOpenMode = mode == CardMode::Add ? QStringLiteral("add") : QStringLiteral("modi");
    TF_Dept_Sele dlg(mode, mode == CardMode::Add ? 0 : currentText(QStringLiteral("id")).toLongLong(),
                     mode == CardMode::Add ? QString() : currentText(QStringLiteral("de_name")), this);
    const bool saved = runModal(dlg) == QDialog::Accepted;
    gOpenMode = keepMode;
    if (saved) {
        selectData();
        locateRow(QStringLiteral("de_sn"), dlg.code());
    }
}

void TF_Dept::btnAddClick() { openEditor(CardMode::Add); }
void TF_Dept::btn_ModiClick() { openEditor(CardMode::Modify); }

void TF_Dept::btnDeleClick()
{
    // deleteDept asks and shows its refusals itself, so false just leaves the list and Q_Dept2 as
    // they were.
    if (deleteDept(currentText(QStringLiteral("id")).toLongLong())) {
        selectData();
        if (readsDept2(gPickCaller))
            reopenDept2();
    }
}

// With an empty list there is no code to hand back, yet the window still closes as accepted.
void TF_Dept::btnOKClick()
{
    if (readsDept2(gPickCaller))
        reopenDept2();
    else if (hasRows())
        pickBack(QStringLiteral("TF_Dept"), currentText(QStringLiteral("de_sn")));
    accept();
}

// Nothing needs refreshing on the way out: saves and deletions have already reopened Q_Dept2 for
// the callers that read it.
void TF_Dept::btnExitClick() { reject(); }

TF_Dept_Sele::TF_Dept_Sele(CardMode mode, qint64 id, const QString& name, QWidget* parent)
    : CardDialog(mode, parent), m_id(id), m_name(name)
{
    setObjectName(QStringLiteral("TF_Dept_Sele"));
    setWindowTitle(QStringLiteral("部门信息"));
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    tname->setMinimumWidth(220);
    installKeyFilter(tname);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("部门名称："), tname);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttonRow());
}

void TF_Dept_Sele::FormActivate() { tname->setText(isAdd() ? QString() : m_name); }

void TF_Dept_Sele::btnSaveClick()
{
    // An empty code means saveDept refused and has told the user why; the dialog stays open with
    // the typed name so it can be corrected.
    m_code = saveDept(isAdd() ? 0 : m_id, tname->text());
    if (m_code.isEmpty())
        return;
    if (TF_Dept::readsDept2(gPickCaller))
        reopenDept2();
    accept();
}

} // namespace velko
