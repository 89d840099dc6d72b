#include "purchasing/cgd.h"

#include "purchasing/cgdkind.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

const doc::DocForms& cgdForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Cgd"), QStringLiteral("TF_Cgd_Add"), QStringLiteral("TF_Cgd_Sele")};
    return f;
}

TF_Cgd::TF_Cgd(QWidget* parent) : doc::DocWindow(cgdKind(), cgdForms(), parent)
{
    tSptm->installEventFilter(this);
    adjust();
}

void TF_Cgd::adjust()
{
    // Orders are what receipts import; an order imports none itself.
    btnCgdImport->hide();
}

void TF_Cgd::showEvent(QShowEvent* e)
{
    doc::DocWindow::showEvent(e);
    if (!e->spontaneous())
        adjust();
}

bool TF_Cgd::eventFilter(QObject* o, QEvent* e)
{
    if (o == tSptm && e->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter)
            tSptm->setText(cutBarcode(tSptm->text()));
    }
    return doc::DocWindow::eventFilter(o, e);
}

} // namespace velko
