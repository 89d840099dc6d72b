/*
 * Lists the types of one direction, expense or income, and adds, changes or deletes them. Neither
 * window stores the direction: forIncome() reads gPickCaller when the list is queried and again
 * when the editor saves, so the opener must leave it set until the list is closed. After a save
 * the list is read again and the saved row is found by its id.
 */
#include "finance/fylx.h"

#include "core/globals.h"
#include "core/pickback.h"
#include "core/safestr.h"
#include "finance/cash_service.h"
#include "platform/modal.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velko {

namespace {

ListSpec fylxSpec()
{
    ListSpec s;
    s.title = QStringLiteral("类型");
    s.columns = {{"fy_lx", "类型名称"}, {"fy_note", "附加说明"}};
    // Not displayed, but id must be among the fields, since modifying, deleting and locateRow find
    // the row by it.
    s.hiddenFields = {"id", "fy_fx"};
    s.size = QSize(560, 440);
    return s;
}

// Any value other than "add1", an empty one included, means expense types.
bool forIncome() { return gPickCaller == QLatin1String("add1"); }

} // namespace

TF_Fylx::TF_Fylx(QWidget* parent) : ListWindow(fylxSpec(), parent)
{
    setObjectName(QStringLiteral("TF_Fylx"));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), QStringLiteral("增加(&I)"), false, false,
               [this] { btn_AddClick(); }});
    addAction({QStringLiteral("modi"), QStringLiteral("修改"), QStringLiteral("修改(&L)"), true, false,
               [this] { btn_ModiClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), QStringLiteral("删除(&D)"), true, false,
               [this] { btn_DeleClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { accept(); }});
    setModifyAction(QStringLiteral("modi"));
    finishActions();
}

SortableSql TF_Fylx::listSql(const QString&, SqlParams& params)
{
    // Fills the question mark in the query below: 1 lists income types, 0 expense types.
    params << (forIncome() ? 1 : 0);
    return {QStringLiteral("select * from jxc_fylx where fy_fx=?"), QStringLiteral("id")};
}

void TF_Fylx::openEditor(bool add)
{
    gZdxsDjh = add ? QStringLiteral("add") : QStringLiteral("modi");
    // An id of 0 puts the editor into add mode; otherwise it loads the current row.
    TF_Fylx_Sele dlg(add ? 0 : currentText(QStringLiteral("id")).toLongLong(), this);
    const bool saved = runModal(dlg) == QDialog::Accepted;
    gZdxsDjh.clear();
    if (saved) {
        selectData();
        // After adding, dlg.id() is no longer 0, because btnSaveClick has looked up the new row,
        // so the cursor lands on the new type.
        locateRow(QStringLiteral("id"), QString::number(dlg.id()));
    }
}

void TF_Fylx::btn_AddClick() { openEditor(true); }
void TF_Fylx::btn_ModiClick() { openEditor(false); }

void TF_Fylx::btn_DeleClick()
{
    // The list is read again only if deleteFylx reports success.
    if (deleteFylx(currentText(QStringLiteral("id")).toLongLong()))
        selectData();
}

// The pick-back comes before the base class closes the window, while gPickCaller still names the
// opener. The code passed is empty because the opener refills its combo without looking at it.
void TF_Fylx::done(int r)
{
    // The opener's type combo follows the list, however it was closed.
    if (gPickCaller == QLatin1String("add") || gPickCaller == QLatin1String("add1"))
        pickBack(QStringLiteral("TF_Fylx"), {});
    ListWindow::done(r);
}

TF_Fylx_Sele::TF_Fylx_Sele(qint64 id, QWidget* parent)
    : CardDialog(id == 0 ? CardMode::Add : CardMode::Modify, parent), m_id(id)
{
    setObjectName(QStringLiteral("TF_Fylx_Sele"));
    setWindowTitle(QStringLiteral("类型设置"));
    setButtons(QStringLiteral("确定(F5)"), QStringLiteral("退出(Esc)"));
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(32);
    tname->setMinimumWidth(240);
    tnote = new QLineEdit(this);
    tnote->setObjectName(QStringLiteral("tnote"));
    tnote->setMaxLength(100);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("类型名称："), tname);
    form->addRow(QStringLiteral("附加说明："), tnote);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form);
    outer->addLayout(buttonRow());
}

void TF_Fylx_Sele::FormActivate()
{
    if (isAdd()) {
        tname->clear();
        tnote->clear();
        return;
    }
    DataSet ds = openQuerySelect(QStringLiteral("select fy_lx,fy_note from jxc_fylx where id=?"), {m_id});
    tname->setText(ds.text(QStringLiteral("fy_lx")));
    tnote->setText(ds.text(QStringLiteral("fy_note")));
}

void TF_Fylx_Sele::btnSaveClick()
{
    // If saveFylx returns false, the editor stays open with the input unchanged.
    if (!saveFylx(isAdd() ? 0 : m_id, tname->text(), tnote->text(), forIncome()))
        return;
    // The caller needs the id of the new row, so it is looked up by name. The name is trimmed
    // first, so spaces typed around it do not matter. When modifying, m_id is already right.
    if (isAdd())
        m_id = getSqlValue(QStringLiteral("select id from jxc_fylx where fy_lx=?"),
                           {getSafeStr(tname->text().trimmed())})
                   .toLongLong();
    accept();
}

} // namespace velko
