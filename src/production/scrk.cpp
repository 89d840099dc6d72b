/*
 * Binds the frame's window, picker, line editor and import dialog to the receipt and return kinds.
 * The classes add little but their kind and form names; ProdWindow also decides where picked goods
 * go.
 */
#include "production/scrk.h"

#include "core/globals.h"
#include "docframe/doclists.h"
#include "production/scrkkind.h"

namespace velko {

// These names must match the ones registered with the navigation.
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
}

// Decided at each call from the global mode: with the tag "scrk", gDjMode "scrksh" sends the goods
// to the selected pending document, and any other value to the entry.
doc::PickTarget ProdWindow::pickTarget()
{
    return gDjMode == kind().tag + QStringLiteral("sh") ? doc::pendingTarget(kind(), pendingDjh())
                                                        : doc::entryTarget(entry());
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
