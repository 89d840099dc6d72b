#include "production/scrk.h"

#include "core/globals.h"
#include "docframe/doclists.h"
#include "production/scrkkind.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace velko {

const doc::DocForms& scrkForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Scrk"), QStringLiteral("TF_Scrk_Add"), QStringLiteral("TF_Scrk_Sele")};
    return f;
}

const doc::DocForms& sctkForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Sctk"), QStringLiteral("TF_Sctk_Add"), QStringLiteral("TF_Sctk_Sele")};
    return f;
}

ProdWindow::ProdWindow(const doc::DocKind& kind, const doc::DocForms& forms, QWidget* parent)
    : doc::DocWindow(kind, forms, parent)
{
    tsfje->setReadOnly(true);
    adjust();
}

doc::PickTarget ProdWindow::pickTarget()
{
    doc::PickTarget t;
    if (gDjMode == kind().tag + QStringLiteral("sh")) {
        t.djh = pendingDjh();
        t.header = doc::savedHeader(kind(), t.djh);
    } else {
        t.entry = &entry();
    }
    return t;
}

void ProdWindow::showEvent(QShowEvent* e)
{
    doc::DocWindow::showEvent(e);
    adjust();
}

void ProdWindow::adjust()
{
    for (QWidget* w : std::initializer_list<QWidget*>{btnAddNew, btnCgdImport, btnImportCl, comJsfs, tsn2, tfpno, tfpje,
                                                      tyf, tbzf, tyfje, RzPanel_Yhzh})
        w->hide();
    const bool receipt = kind().prefix == QLatin1String("SC");
    btnInOut->setVisible(receipt);
    if (!receipt)
        RzPanel_Tm->hide();
    // Departments are picked from the panel, not typed.
    tghs->setReadOnly(true);
    static const QStringList hidden{QStringLiteral("原始单号："), QStringLiteral("运         费："),
                                    QStringLiteral("包装费："), QStringLiteral("发票号："), QStringLiteral("生产成本：")};
    // The lines' cost shows once, as 总金额: the label of the hidden cost field goes with it.
    const QString due = kind().text("due", QString());
    for (QLabel* l : findChildren<QLabel*>())
        if (hidden.contains(l->text()) || l->buddy() == tyfje || (!due.isEmpty() && l->text() == due))
            l->hide();
    if (auto* modi = findChild<QPushButton*>(QStringLiteral("btnGhsModi")))
        modi->hide();
}

TF_Scrk::TF_Scrk(QWidget* parent) : ProdWindow(scrkKind(), scrkForms(), parent) {}
TF_Sctk::TF_Sctk(QWidget* parent) : ProdWindow(sctkKind(), sctkForms(), parent) {}
TF_Scrk_Add::TF_Scrk_Add(QWidget* parent) : doc::DocPicker(scrkKind(), scrkForms(), parent) {}
TF_Sctk_Add::TF_Sctk_Add(QWidget* parent) : doc::DocPicker(sctkKind(), sctkForms(), parent) {}
TF_Scrk_Sele::TF_Scrk_Sele(QWidget* parent) : doc::DocLineEditor(scrkKind(), parent) {}
TF_Sctk_Sele::TF_Sctk_Sele(QWidget* parent) : doc::DocLineEditor(sctkKind(), parent) {}

TF_Scrk_Import::TF_Scrk_Import(QWidget* parent) : doc::DocImportDialog(scrkKind(), parent)
{
    setObjectName(QStringLiteral("TF_Scrk_Import"));
}

} // namespace velko
