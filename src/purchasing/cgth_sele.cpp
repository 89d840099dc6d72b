/*
 * Opens the frame's line editor on the return kind, relabels the reference price as return price
 * and hides the picture button.
 */
#include "purchasing/cgth_sele.h"

#include "purchasing/cgthkind.h"

#include <QLabel>
#include <QPushButton>

namespace velko {

TF_Cgth_Sele::TF_Cgth_Sele(QWidget* parent) : doc::DocLineEditor(cgthKind(), parent)
{
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("参考进价："))
            l->setText(QStringLiteral("退货单价："));
    btnPic->hide();
}

} // namespace velko
