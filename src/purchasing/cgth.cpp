#include "purchasing/cgth.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "docframe/docui.h"
#include "platform/grid.h"
#include "platform/prompt.h"
#include "purchasing/cgthkind.h"

#include <QBoxLayout>
#include <QGroupBox>

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

const doc::DocForms& cgthForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Cgth"), QStringLiteral("TF_Cgth_Add"),
                                 QStringLiteral("TF_Cgth_Sele")};
    return f;
}

TF_Cgth::TF_Cgth(QWidget* parent) : doc::DocWindow(cgthKind(), cgthForms(), parent)
{
    btnAddOld->setText(QStringLiteral("添加商品(F2)"));
    auto* box = findChild<QGroupBox*>(QStringLiteral("RzGroupBox_Btns"));
    btnZdth = doc::docButton(box, "btnZdth", QStringLiteral("整单退货"));
    if (auto* row = qobject_cast<QBoxLayout*>(box->layout()))
        row->insertWidget(row->count() - 1, btnZdth); // before the stretch
    connect(btnZdth, &QPushButton::clicked, this, guardedSlot([this] { btnZdthClick(); }));
    adjust();
}

void TF_Cgth::adjust()
{
    for (QWidget* w : std::initializer_list<QWidget*>{btnAddNew, btnInOut, btnCgdImport, btnImportCl, RzPanel_Tm,
                                                      comJsfs, tsn2, tyf, tbzf})
        w->hide();
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("原始单号：") || l->text() == QStringLiteral("运         费：") ||
            l->text() == QStringLiteral("包装费："))
            l->hide();
}

void TF_Cgth::showEvent(QShowEvent* e)
{
    // The frame's activation sets the window up afresh; a receipt handed
    // over for a whole return is taken over after it.
    const QString source = gZdthDjh;
    doc::DocWindow::showEvent(e);
    if (e->spontaneous())
        return;
    adjust();
    if (!source.isEmpty())
        guarded([&] { takeOver(source); });
}

void TF_Cgth::takeOver(const QString& receipt)
{
    readHeader();
    if (!takeOverReceipt(entry(), receipt)) {
        // Nothing taken over: a later save must not mark that receipt.
        gZdthDjh.clear();
        return;
    }
    showHeader();
    openGridViewData();
    const int ck = comCk->findText(entry().header.ckName);
    if (ck >= 0)
        comCk->setCurrentIndex(ck);
    const int u = comUser->findText(entry().header.uName);
    if (u >= 0)
        comUser->setCurrentIndex(u);
}

void TF_Cgth::btnZdthClick()
{
    const char* refusal = nullptr;
    if (cxGridView->rowCount() > 0)
        refusal = "请先保存本次的退货单据！";
    else if (tghs->text().trimmed().isEmpty())
        refusal = "请选择供货商！";
    else if (comCk->count() == 0)
        refusal = "请选择仓库！";
    else if (comUser->count() == 0)
        refusal = "请选择经办人！";
    if (refusal) {
        prompt().information(kCaptionSystem, QString::fromUtf8(refusal));
        return;
    }
    const QString keepMode = gOpenMode;
    gOpenMode = QStringLiteral("cgth");
    gZdthDjh.clear();
    openForm(QStringLiteral("TF_Jthcx"), this, QStringLiteral("进退货查询"));
    gOpenMode = keepMode;
    if (!gZdthDjh.isEmpty())
        takeOver(gZdthDjh);
}

void TF_Cgth::closeEvent(QCloseEvent* e)
{
    doc::DocWindow::closeEvent(e);
    if (e->isAccepted())
        gZdthDjh.clear();
}

} // namespace velko
