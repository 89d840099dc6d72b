/*
 * Runs the year-end closing, which deletes the data up to a chosen date, and lists the statistics
 * rows of closings in a grid. The date in dateCg feeds both the red warning and the closing;
 * btn_OKClick takes it through the refusals and questions to runYearEndClosing and turns the
 * status that comes back into a message. Q_Nzjs is the data set behind m_model and the grid, and
 * openGrid reloads it at activation, after a closing and after a deletion.
 */
#include "admin/nzjs.h"

#include "admin/toolforms.h"
#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/navigation.h"
#include "core/params.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "posting/nzjs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

TF_Nzjs::TF_Nzjs(QWidget* parent) : FormDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("F_Nzjs"));
    setWindowTitle(QStringLiteral("数据结算"));
    resize(900, 560);
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("结算日期："), this));
    dateCg = new QDateEdit(this);
    dateCg->setObjectName(QStringLiteral("dateCg"));
    dateCg->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dateCg->setCalendarPopup(true);
    top->addWidget(dateCg);
    chkBackup = new QCheckBox(QStringLiteral("结算时备份数据库"), this);
    chkBackup->setObjectName(QStringLiteral("chkBackup"));
    top->addWidget(chkBackup);
    btn_OK = toolButton(this, QStringLiteral("确定结算"), "btn_OK");
    btn_Export = toolButton(this, QStringLiteral("导出"), "btn_Export", 80);
    btn_Dele = toolButton(this, QStringLiteral("删除"), "btn_Dele", 80);
    btn_Exit = toolButton(this, QStringLiteral("退出"), "btn_Exit", 80);
    for (QPushButton* b : {btn_OK, btn_Export, btn_Dele, btn_Exit})
        top->addWidget(b);
    top->addStretch();
    root->addLayout(top);
    ldate = new QLabel(this);
    ldate->setObjectName(QStringLiteral("ldate"));
    ldate->setStyleSheet(QStringLiteral("color:#b00000; font-weight:bold;"));
    root->addWidget(ldate);
    for (const QString& t : {QStringLiteral("数据结算前一定要备份数据库。结算日期(含)及之前的数据将被删除。"),
                             QStringLiteral("提示：结算时需要较长时间，请耐心等待。"),
                             QStringLiteral("注：库存盘点项的数量为盘点数量，金额为库存数量。")})
        root->addWidget(new QLabel(t, this));
    cxGrid1View = new Grid(this);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    // Made over the data set while that is still closed; openGrid hands the model to the grid once
    // the query has run. The captions are keyed by field name, so they do not depend on the order
    // of the select list.
    m_model = new DataSetModel(Q_Nzjs, this);
    m_model->setCaptions({{QStringLiteral("nj_jsrq"), QStringLiteral("结算日期")},
                          {QStringLiteral("nj_year"), QStringLiteral("年份")},
                          {QStringLiteral("nj_xm"), QStringLiteral("结算项目")},
                          {QStringLiteral("nj_ds"), QStringLiteral("单据数")},
                          {QStringLiteral("nj_sl"), QStringLiteral("数量")},
                          {QStringLiteral("nj_je"), QStringLiteral("金额")}});
    root->addWidget(cxGrid1View, 1);

    connect(dateCg, &QDateEdit::dateChanged, this, [this] { dateCgChange(); });
    connect(btn_OK, &QPushButton::clicked, this, guardedSlot([this] { btn_OKClick(); }));
    connect(btn_Export, &QPushButton::clicked, this, guardedSlot([this] { btn_ExportClick(); }));
    connect(btn_Dele, &QPushButton::clicked, this, guardedSlot([this] { btn_DeleClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
}

// The grid goes first, while the model and the data set still exist. C++ destroys the members
// before the QWidget base deletes its children, so a grid left to Qt's parent clean-up would
// outlive Q_Nzjs.
TF_Nzjs::~TF_Nzjs()
{
    delete cxGrid1View;
    cxGrid1View = nullptr;
    Q_Nzjs.close();
}

void TF_Nzjs::FormActivate()
{
    setFormFont(this);
    btn_OK->setEnabled(true);
    chkBackup->setChecked(true);
    dateCg->setDate(defaultClosingDate(today()));
    // Called by hand because QDateEdit signals a changed date only: if the default equals the date
    // already in the field, the slot does not run and the warning would not be filled.
    dateCgChange();
    openGrid();
}

void TF_Nzjs::openGrid()
{
    Q_Nzjs.open(QStringLiteral("select id,nj_jsrq,nj_year,nj_xm,nj_ds,nj_sl,nj_je from jxc_nj order by nj_year desc,id"));
    cxGrid1View->setModel(m_model);
    // Hidden but still selected, as btn_DeleClick reads the id of the row to delete.
    cxGrid1View->hideColumns({QStringLiteral("id")});
    setSlColumn(cxGrid1View, QStringLiteral("nj_sl"));
    setJeColumn(cxGrid1View, QStringLiteral("nj_je"));
    cxGrid1View->setFooterVisible(true);
    cxGrid1View->setFooterCount(QStringLiteral("nj_jsrq"), QStringLiteral("记录数："));
    cxGrid1View->setFooterSum(QStringLiteral("nj_ds"));
    setSlFooter(cxGrid1View, QStringLiteral("nj_sl"));
    setJeFooter(cxGrid1View, QStringLiteral("nj_je"));
    cxGrid1View->fitColumns();
    // Gives the delete button a current row straight after a reload; an empty table has none to
    // select.
    if (Q_Nzjs.rowCount() > 0)
        cxGrid1View->setCurrentRow(0);
}

void TF_Nzjs::dateCgChange()
{
    ldate->setText(QStringLiteral("将删除： ") + dateCg->date().toString(QStringLiteral("yyyy-MM-dd"))
                   + QStringLiteral(" 及该日期之前的全部数据！"));
}

void TF_Nzjs::btn_OKClick()
{
    // The role as the books hold it now: it may have been taken on another PC since the opening.
    if (!adminStillHeld())
        return;
    const QDate date = dateCg->date();
    const QString d = date.toString(QStringLiteral("yyyy-MM-dd"));
    // An empty text means the date is accepted. The refusal comes ahead of the questions, so
    // nobody confirms a closing that cannot run.
    if (const QString refused = closingDateRefusal(date); !refused.isEmpty()) {
        prompt().information(kCaptionSystem, refused);
        return;
    }
    // The question is put only when closedOnOrAfter() holds; answering no leaves before anything
    // is changed.
    if (closedOnOrAfter(date)
        && !prompt().question(kCaptionRemind, d + QStringLiteral("日期已经结算过了，还要重新结算吗？")))
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("数据结算前将备份数据库。\r\n\r\n结算日期【") + d
                                               + QStringLiteral("】及之前的所有数据将被删除。") + QStringLiteral("\r\n\r\n")
                                               + QStringLiteral("您确定要进行数据结算吗！")))
        return;
    // Asked again: a role taken on another PC while the questions stood open must still hold.
    if (!adminStillHeld())
        return;
    // The closing runs synchronously in this slot, so the window does not react until it returns.
    btn_OK->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const NzjsResult r = runYearEndClosing(date, chkBackup->isChecked());
    // An override cursor covers the whole application, so it is taken off before the message boxes
    // below open.
    QApplication::restoreOverrideCursor();
    btn_OK->setEnabled(true);
    // The refused and failed statuses return from inside the switch; Done alone goes on to the
    // backup message and the reload.
    switch (r.status) {
    case NzjsResult::DateRefused:
    case NzjsResult::HeldElsewhere:
        prompt().information(kCaptionSystem, r.error);
        return;
    case NzjsResult::BackupFailed:
        showError(ErrorBox::Error, QStringLiteral("数据库备份失败，数据结算没有进行！\r\n\r\n") + r.error, nullptr,
                  r.detail);
        return;
    case NzjsResult::Failed:
        // The failure travels as an exception_ptr and is thrown again here to give showError the
        // exception object itself. It must be set whenever the status is Failed, since rethrowing
        // a null pointer is undefined.
        try {
            std::rethrow_exception(r.failure);
        } catch (const std::exception& e) {
            showError(ErrorBox::Error, QStringLiteral("数据结算失败，数据没有改变！\r\n\r\n") + r.error, &e);
        }
        return;
    case NzjsResult::Done:
        break;
    }
    // The path is empty when there is no backup file to report, and this message is then left out.
    if (!r.backupFile.isEmpty())
        prompt().information(kCaptionSystem,
                             QStringLiteral("备份成功！备份文件保存在：") + QDir::toNativeSeparators(r.backupFile));
    openGrid();
    prompt().information(kCaptionSystem, QStringLiteral("结算完成！"));
}

void TF_Nzjs::btn_ExportClick()
{
    if (cxGrid1View->rowCount() > 0)
        cxGrid1View->exportToExcel();
}

void TF_Nzjs::btn_DeleClick()
{
    const int row = cxGrid1View->currentRow();
    // The role check stands last, so it is made only when there is a row to delete.
    if (row < 0 || Q_Nzjs.rowCount() == 0 || !adminStillHeld())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的数据吗？")))
        return;
    // The grid's row number indexes Q_Nzjs directly, which relies on both having the same row
    // order.
    deleteNjRow(Q_Nzjs.textAt(row, QStringLiteral("id")).toLongLong());
    openGrid();
}

} // namespace velko
