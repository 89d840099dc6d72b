#include "sales/spxs_sele.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "sales/spxskind.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace velko {

TF_Spxs_Sele::TF_Spxs_Sele(QWidget* parent) : doc::DocLineEditor(spxsKind(), parent)
{
    setObjectName(QStringLiteral("TF_Spxs_Sele"));
    // The price chooser writes into the edit of this name.
    tgsj = tgpjjj;
    tgsj->setObjectName(QStringLiteral("tgsj"));
    btnSpsj = new QPushButton(QStringLiteral("…"), this);
    btnSpsj->setObjectName(QStringLiteral("btnSpsj"));
    btnSpsj->setFixedWidth(32);
    btnSpsj->setToolTip(QStringLiteral("商品售价选择"));
    const auto grids = findChildren<QGridLayout*>();
    for (QGridLayout* g : grids) {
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

void TF_Spxs_Sele::btnSpsjClick()
{
    tgsj->setFocus();
    const QString before = tgsj->text();
    gDlgResult = QStringLiteral("spxs");
    openForm(QStringLiteral("TF_Price"), this, QStringLiteral("商品售价选择"));
    gDlgResult.clear();
    if (tgsj->text() != before)
        emit tgsj->textEdited(tgsj->text());
}

} // namespace velko
