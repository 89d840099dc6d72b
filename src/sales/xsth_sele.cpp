#include "sales/xsth_sele.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/params.h"
#include "sales/xsthkind.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

TF_Xsth_Sele::TF_Xsth_Sele(QWidget* parent) : doc::DocLineEditor(xsthKind(), parent)
{
    setObjectName(QStringLiteral("TF_Xsth_Sele"));
    btnPic->hide();
    // The price chooser writes into the edit of this name.
    tgsj = tgpjjj;
    tgsj->setObjectName(QStringLiteral("tgsj"));
    btnSpsj = new QPushButton(QStringLiteral("…"), this);
    btnSpsj->setObjectName(QStringLiteral("btnSpsj"));
    btnSpsj->setFixedWidth(32);
    btnSpsj->setToolTip(QStringLiteral("商品售价选择"));
    for (QGridLayout* g : findChildren<QGridLayout*>()) {
        const int i = g->indexOf(tgsj);
        if (i < 0)
            continue;
        int r = 0, c = 0, rs = 0, cs = 0;
        g->getItemPosition(i, &r, &c, &rs, &cs);
        g->addWidget(btnSpsj, r, c + 1);
        break;
    }
    connect(btnSpsj, &QPushButton::clicked, this, guardedSlot([this] { btnSpsjClick(); }));
}

void TF_Xsth_Sele::showEvent(QShowEvent* e)
{
    doc::DocLineEditor::showEvent(e);
    if (e->spontaneous())
        return;
    // Without "销售时允许修改销售单价" the price shows but is not typed or chosen.
    btnSpsj->setVisible(tgsj->isVisible());
    const bool typed = isParaOn(gCsXgdj);
    tgsj->setEnabled(typed);
    btnSpsj->setEnabled(typed);
}

void TF_Xsth_Sele::btnSpsjClick()
{
    tgsj->setFocus();
    const QString before = tgsj->text();
    gDlgResult = QStringLiteral("xsth");
    openForm(QStringLiteral("TF_Price"), this, QStringLiteral("商品售价选择"));
    gDlgResult.clear();
    if (tgsj->text() != before)
        emit tgsj->textEdited(tgsj->text());
}

} // namespace velko
