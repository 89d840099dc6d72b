#include "purchasing/cgth.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "purchasing/cgthkind.h"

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
    const QList<QPair<QString, QString>> captions = {{QStringLiteral("应付金额："), QStringLiteral("应收金额：")},
                                                     {QStringLiteral("实付金额："), QStringLiteral("实收金额：")},
                                                     {QStringLiteral("同时选择付款账户："),
                                                      QStringLiteral("同时选择收款账户：")}};
    for (QLabel* l : findChildren<QLabel*>())
        for (const auto& [from, to] : captions)
            if (l->text() == from)
                l->setText(to);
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
    if (source.isEmpty())
        return;
    guarded([&] {
        readHeader();
        if (takeOverReceipt(entry(), source)) {
            showHeader();
            openGridViewData();
            const int ck = comCk->findText(entry().header.ckName);
            if (ck >= 0)
                comCk->setCurrentIndex(ck);
            const int u = comUser->findText(entry().header.uName);
            if (u >= 0)
                comUser->setCurrentIndex(u);
        }
    });
}

void TF_Cgth::closeEvent(QCloseEvent* e)
{
    doc::DocWindow::closeEvent(e);
    if (e->isAccepted())
        gZdthDjh.clear();
}

} // namespace velko
