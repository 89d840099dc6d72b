/*
 * Repairs the stock ledger for pairs of goods and warehouse taken from the summary window's loaded
 * rows. FormActivate() copies the selected goods, its difference and the start date from the
 * summary; btnSaveClick() checks the selection, asks for confirmation, has checkPairs choose the
 * pairs and calls repairLedger for each. The summary's search then runs again, after success and
 * after a database error alike. The dialog keeps only a pointer to the summary, which must outlive
 * it.
 */
#include "reports/jxctj_cehd.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/dataset.h"
#include "core/params.h"
#include "docframe/datemenu.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "reports/jxchz.h"
#include "reports/reportsql.h"
#include "reports/stockreport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko::reports {

// The summary is both the parent widget and the data source; it is used without a null check, so a
// valid window has to be passed.
TF_Jxctj_Cehd::TF_Jxctj_Cehd(TF_Jxchz* summary)
    : ReportDialog(summary), m_summary(summary)
{
    setObjectName(QStringLiteral("TF_Jxctj_Cehd"));
    setWindowTitle(QStringLiteral("进销存差额核对"));
    auto* root = new QVBoxLayout(this);
    auto* box = new QGroupBox(QStringLiteral("出库成本价同步说明"), this);
    auto* bl = new QVBoxLayout(box);
    for (const char* t : {"说明：", "1、只核对差额金额大于 1 或者小于 -1 的商品。",
                          "2、如果核对之后仍然出现差额金额大于 1 或者小于 -1 的商品，请检查 系统参数中",
                          "金额小数位数。增加金额小数位数，可以减少差额金额。",
                          "3、修改金额小数位数后新的入库单据会按照新的小数位数计算，历史信息不会改变。"})
        bl->addWidget(new QLabel(QString::fromUtf8(t), box));
    auto* warn = new QLabel(QStringLiteral("4、差额核对会改变进销存的数据，请在核对之前做好数据备份。"), box);
    warn->setStyleSheet(QStringLiteral("color: blue;"));
    bl->addWidget(warn);
    root->addWidget(box);

    tmsg = new QLineEdit(this);
    tmsg->setObjectName(QStringLiteral("tmsg"));
    tmsg->setReadOnly(true);
    root->addWidget(tmsg);
    auto* form = new QFormLayout;
    tdate1 = makeDateEdit(this, "tdate1");
    form->addRow(QStringLiteral("开始核对日期："), tdate1);
    comFw = new QComboBox(this);
    comFw->setObjectName(QStringLiteral("comFw"));
    // The order matters: btnSaveClick() takes index 0 as the selected goods and index 1 as all
    // goods.
    comFw->addItems({QStringLiteral("当前选中的商品"), QStringLiteral("所有商品")});
    form->addRow(QStringLiteral("核对范围："), comFw);
    comCk = new QComboBox(this);
    comCk->setObjectName(QStringLiteral("comCk"));
    form->addRow(QStringLiteral("当前仓库："), comCk);
    root->addLayout(form);
    chkJg = new QCheckBox(QStringLiteral("修改原始单据的价格"), this);
    chkJg->setObjectName(QStringLiteral("chkJg"));
    chkZero = new QCheckBox(QStringLiteral("差额为0也要核对"), this);
    chkZero->setObjectName(QStringLiteral("chkZero"));
    root->addWidget(chkJg);
    root->addWidget(chkZero);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    btnSave = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    // Inside a dialog, Enter in a field presses an auto-default button; with this off, Enter
    // cannot start the repair by itself.
    btnSave->setAutoDefault(false);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    btnExit->setObjectName(QStringLiteral("btnExit"));
    btnExit->setAutoDefault(false);
    bar->addWidget(btnSave);
    bar->addWidget(btnExit);
    root->addLayout(bar);
    connect(btnSave, &QPushButton::clicked, this, guardedSlot([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    resize(620, 420);
}

void TF_Jxctj_Cehd::FormActivate()
{
    setFormFont(this);
    const DataSet& ds = m_summary->result();
    const int row = m_summary->grid()->currentRow();
    // Without a valid row the text box is left as it is. The difference is shown with two
    // decimals, so -1.5 reads "-1.50".
    if (row >= 0 && row < ds.rowCount())
        tmsg->setText(QStringLiteral("当前商品：") + ds.textAt(row, "g_sn") + QStringLiteral("  ") +
                      ds.textAt(row, "g_name") + QStringLiteral("，差额：") +
                      QString::number(ds.numberAt(row, "ceje"), 'f', 2));
    tdate1->setDate(m_summary->startDate());
    // Each activation goes back to the narrowest choice: the selected goods, original document
    // prices untouched, zero differences left out.
    comFw->setCurrentIndex(0);
    chkJg->setChecked(false);
    chkZero->setChecked(false);
    fillDialogCk(comCk);
}

// The base dialog's confirm hook takes the same path as the button, with the same checks and
// question.
void TF_Jxctj_Cehd::confirm() { btnSaveClick(); }

void TF_Jxctj_Cehd::btnSaveClick()
{
    const int current = m_summary->grid()->currentRow();
    // Only the scope "selected goods" needs a row. The dialog stays open after the message, so the
    // user can change the scope or select a row in the summary first.
    if (comFw->currentIndex() == 0 && (current < 0 || current >= m_summary->result().rowCount())) {
        prompt().information(kCaptionSystem, QStringLiteral("没有选中商品！\r\n\r\n请先在进销存汇总表中选中要核对的商品，"
                                                            "或在“核对范围”中选择“所有商品”。"));
        return;
    }
    if (!prompt().question(kCaptionRemind, QStringLiteral("金额核对会修改数据，\r\n\r\n并且不可恢复。现在是否核对？"))) {
        // Declining closes the dialog with nothing changed, unlike the missing selection above.
        reject();
        return;
    }
    const QString flag = chkJg->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    const QString from = tdate1->date().toString(QStringLiteral("yyyy-MM-dd"));
    CheckScope s;
    s.allGoods = comFw->currentIndex() == 1;
    // "-1" stands in when the warehouse box has no current entry.
    s.ckSn = comCk->currentIndex() >= 0 ? getComCode(comCk) : QStringLiteral("-1");
    s.alsoZero = chkZero->isChecked();
    // This can still be -1 when all goods are chosen, because the check above applies to the other
    // scope only.
    const int row = m_summary->grid()->currentRow();
    // The pairs are fixed before the first repair, so the loop does not depend on the summary's
    // rows while the ledger changes.
    const auto pairs = checkPairs(m_summary->result(), row, s);
    try {
        // Each goods and warehouse on its own: a failure keeps what was repaired before it.
        for (const auto& p : pairs)
            repairLedger(p.first, p.second, flag, from);
    } catch (const DbError& e) {
        // If the third of five pairs fails, the first two stay repaired and the last two are not
        // tried. The search therefore runs before the message, so the summary already shows the
        // partial result.
        m_summary->btnSearch1Click();
        showError(ErrorBox::Error, QStringLiteral("核对未完成：") + QString::fromUtf8(e.what()), &e);
        reject();
        return;
    }
    // The summary's rows still hold the differences from before the repair until this search
    // replaces them.
    m_summary->btnSearch1Click();
    prompt().information(kCaptionSystem, QStringLiteral("单价同步完成！"));
    accept();
}

} // namespace velko::reports
