/*
 * Lists the account sets in a grid and runs add, edit, delete, backup and restore on them. Showing
 * the window opens a catalogue session once and then calls refresh, which fills QueryXtzt and
 * hands its model to the grid. The handlers for an existing set start from focusedRow and stop
 * when its id is 0; those that change the catalogue call refresh afterwards.
 */
#include "admin/ztgl.h"

#include "admin/toolforms.h"
#include "admin/ztgl_add.h"
#include "admin/ztgl_backup.h"
#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace velko {

// Reads no data: the query waits for FormActivate, which runs when the window is shown.
TF_Ztgl::TF_Ztgl(QWidget* parent) : FormDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("F_Ztgl"));
    setWindowTitle(QStringLiteral("帐套管理"));
    resize(760, 460);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btn_Add = toolButton(this, QStringLiteral("增加"), "btn_Add", 80);
    btn_Modi = toolButton(this, QStringLiteral("修改"), "btn_Modi", 80);
    btn_Dele = toolButton(this, QStringLiteral("删除"), "btn_Dele", 80);
    btn_Backup = new QToolButton(this);
    btn_Backup->setObjectName(QStringLiteral("btn_Backup"));
    btn_Backup->setText(QStringLiteral("备份恢复"));
    // A click opens the menu at once, so the button needs no click handler of its own.
    btn_Backup->setPopupMode(QToolButton::InstantPopup);
    btn_Backup->setMinimumSize(96, 30);
    auto* menu = new QMenu(btn_Backup);
    btnBackUp = menu->addAction(QStringLiteral("备份帐套数据到文件(&Y)"));
    btnBackUp->setObjectName(QStringLiteral("btnBackUp"));
    btnRestore = menu->addAction(QStringLiteral("从帐套备份文件恢复数据(&Z)"));
    btnRestore->setObjectName(QStringLiteral("btnRestore"));
    btn_Backup->setMenu(menu);
    btn_Exit = toolButton(this, QStringLiteral("退出"), "btn_Exit", 80);
    // The casts give the braced list a single element type; QPushButton and QToolButton pointers
    // cannot be mixed in it.
    for (QWidget* w : {static_cast<QWidget*>(btn_Add), static_cast<QWidget*>(btn_Modi),
                       static_cast<QWidget*>(btn_Dele), static_cast<QWidget*>(btn_Backup),
                       static_cast<QWidget*>(btn_Exit)})
        bar->addWidget(w);
    bar->addStretch();
    root->addLayout(bar);

    cxGrid_XtztView = new Grid(this);
    cxGrid_XtztView->setObjectName(QStringLiteral("cxGrid_XtztView"));
    m_model = new DataSetModel(QueryXtzt, this);
    // The keys must match the column names and aliases of the select in refresh.
    m_model->setCaptions({{QStringLiteral("zt_sn"), QStringLiteral("编号")},
                          {QStringLiteral("zt_name"), QStringLiteral("帐套名称")},
                          {QStringLiteral("zt_default"), QStringLiteral("默认帐套")},
                          {QStringLiteral("zt_forbid"), QStringLiteral("是否禁用")},
                          {QStringLiteral("zt_note"), QStringLiteral("备注")}});
    root->addWidget(cxGrid_XtztView);

    connect(btn_Add, &QPushButton::clicked, this, guardedSlot([this] { btn_AddClick(); }));
    connect(btn_Modi, &QPushButton::clicked, this, guardedSlot([this] { btn_ModiClick(); }));
    connect(btn_Dele, &QPushButton::clicked, this, guardedSlot([this] { btn_DeleClick(); }));
    connect(btnBackUp, &QAction::triggered, this, guardedSlot([this] { btnBackUpClick(); }));
    connect(btnRestore, &QAction::triggered, this, guardedSlot([this] { btnRestoreClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // The row number is ignored, because btn_ModiClick works on the grid's current row.
    connect(cxGrid_XtztView, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { btn_ModiClick(); }));
}

// Child widgets are normally deleted by the base destructor, after the members are gone, so the
// grid would outlive QueryXtzt. m_zt is declared before QueryXtzt and is therefore destroyed after
// it.
TF_Ztgl::~TF_Ztgl()
{
    // The grid reads the rows while it goes.
    delete cxGrid_XtztView;
    cxGrid_XtztView = nullptr;
    QueryXtzt.close();
}

void TF_Ztgl::FormActivate()
{
    setFormFont(this);
    // Created before refresh, which queries ztDb(), and kept for the life of the window, so
    // showing it again does not start a second session.
    if (!m_zt)
        m_zt = std::make_unique<CatalogueSession>();
    refresh();
}

void TF_Ztgl::refresh(const QString& sn)
{
    // The flags come back as '√' or empty text for display, not as numbers; a null flag also gives
    // empty text.
    QueryXtzt.open(QStringLiteral("select id,zt_sn,zt_name,case when zt_default<>0 then '√' else '' end as zt_default,"
                                "case when zt_forbid<>0 then '√' else '' end as zt_forbid,zt_note,zt_dbname "
                                "from jxc_xtzt order by id"),
                   {}, ztDb());
    cxGrid_XtztView->setModel(m_model);
    cxGrid_XtztView->hideColumns({QStringLiteral("id"), QStringLiteral("zt_dbname")});
    cxGrid_XtztView->setFooterVisible(true);
    cxGrid_XtztView->setFooterCount(QStringLiteral("zt_sn"), QStringLiteral("记录数:"));
    // An `sn` that is not found falls back to the first row, and an empty list gets no current
    // row.
    if (!sn.isEmpty() && QueryXtzt.locate(QStringLiteral("zt_sn"), sn))
        cxGrid_XtztView->setCurrentRow(QueryXtzt.recNo());
    else if (QueryXtzt.rowCount() > 0)
        cxGrid_XtztView->setCurrentRow(0);
}

// The grid supplies just the zt_sn; the full row comes from catalogueRow, since the grid's flag
// columns hold display text. The range test covers an empty list.
ZtRow TF_Ztgl::focusedRow() const
{
    const int row = cxGrid_XtztView->currentRow();
    if (row < 0 || row >= QueryXtzt.rowCount())
        return {};
    return catalogueRow(QueryXtzt.textAt(row, QStringLiteral("zt_sn")));
}

void TF_Ztgl::btn_AddClick()
{
    // The dialog stores the new set itself and is still alive after closing, so its row can give
    // the number to focus.
    TF_Ztgl_Add dlg(this);
    if (runModal(dlg) == QDialog::Accepted)
        refresh(dlg.row().sn);
}

void TF_Ztgl::btn_ModiClick()
{
    const ZtRow r = focusedRow();
    if (r.id == 0)
        return;
    TF_Ztgl_Modi dlg(this);
    dlg.setRow(r);
    runModal(dlg);
    // The edit may have moved the default flag, so the default is set again before the list is
    // read. Both steps run after a cancel too.
    setDefaultZT();
    refresh(r.sn);
}

void TF_Ztgl::btn_DeleClick()
{
    const ZtRow r = focusedRow();
    if (r.id == 0)
        return;
    // Asked before the confirmation, so the user is not made to confirm a deletion that would be
    // refused.
    const QString refusal = deleteRefusal(r);
    if (!refusal.isEmpty()) {
        prompt().information(kCaptionSystem, refusal);
        return;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("删除帐套后，该帐套所包含的数据也将一起被删除，\r\n\r\n"
                                                          "确定要删除所选的帐套信息吗？")))
        return;
    try {
        deleteAccountSet(r);
    } catch (const DbError& e) {
        showError(ErrorBox::Error, QStringLiteral("帐套没有删除！\r\n\r\n") + e.message(), &e);
    }
    // Runs after a failure as well, so the list shows what the catalogue now holds.
    refresh();
}

void TF_Ztgl::btnBackUpClick()
{
    const ZtRow r = focusedRow();
    if (r.id == 0)
        return;
    TF_Ztgl_BackUp dlg(this);
    dlg.setRow(r);
    runModal(dlg);
}

void TF_Ztgl::btnRestoreClick()
{
    const ZtRow r = focusedRow();
    if (r.id == 0)
        return;
    // The set in use is turned away here, and the message sends the user to the window that can
    // restore it.
    if (isSetInUse(r)) {
        prompt().information(kCaptionSystem, QStringLiteral("该帐套为当前正在使用帐套，请在软件“系统维护”窗口，\r\n\r\n"
                                                            "打开“备份恢复数据”窗口进行恢复操作！"));
        return;
    }
    TF_Ztgl_Restore dlg(this);
    dlg.setRow(r);
    runModal(dlg);
}

} // namespace velko
