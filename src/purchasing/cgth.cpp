/*
 * Sets up the frame's return window for purchase returns: it supplies the whole return of a
 * receipt and hides the controls a return does not use. The frame calls the refusal check and
 * takeOverReceipt through the WholeReturn it is given.
 */
#include "purchasing/cgth.h"

#include "platform/grid.h"
#include "purchasing/cgthkind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace velko {

namespace {

doc::ReturnWindow::WholeReturn wholeReturn()
{
    doc::ReturnWindow::WholeReturn w;
    w.queryForm = QStringLiteral("TF_Jthcx");
    w.queryCaption = QStringLiteral("进退货查询");
    w.takeOver = [](doc::DocEntry& e, const QString& receipt, bool) { return takeOverReceipt(e, receipt); };
    w.refusal = [](doc::ReturnWindow& r) -> QString {
        // The first failing check gives the text, and an empty text lets the take-over go on.
        // Lines already entered are checked first, so a whole receipt is not mixed with an unsaved
        // return.
        if (r.cxGridView->rowCount() > 0)
            return QStringLiteral("请先保存本次的退货单据！");
        if (r.tghs->text().trimmed().isEmpty())
            return QStringLiteral("请选择供货商！");
        if (r.comCk->count() == 0)
            return QStringLiteral("请选择仓库！");
        if (r.comUser->count() == 0)
            return QStringLiteral("请选择经办人！");
        return {};
    };
    return w;
}

} // namespace

const doc::DocForms& cgthForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Cgth"), QStringLiteral("TF_Cgth_Add"),
                                 QStringLiteral("TF_Cgth_Sele")};
    return f;
}

TF_Cgth::TF_Cgth(QWidget* parent) : doc::ReturnWindow(cgthKind(), cgthForms(), wholeReturn(), parent)
{
    btnAddOld->setText(QStringLiteral("添加商品(F2)"));
    // Called here because a base constructor cannot reach this class's override.
    adjust();
}

void TF_Cgth::adjust()
{
    for (QWidget* w : std::initializer_list<QWidget*>{btnAddNew, btnInOut, btnCgdImport, btnImportCl, RzPanel_Tm,
                                                      comJsfs, tsn2, tyf, tbzf})
        w->hide();
    // Labels are found by their exact text, inner spaces included, so a caption changed in the
    // base window must be changed here too.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("原始单号：") || l->text() == QStringLiteral("运         费：") ||
            l->text() == QStringLiteral("包装费："))
            l->hide();
}

} // namespace velko
