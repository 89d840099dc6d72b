/*
 * Ties each import window's name to a factory that builds the dialog when asked. The mapped
 * wizards share one class told apart by MapKind, the position-based importers another told apart
 * by StagedKind.
 */
#include "imports/register.h"

#include "core/navigation.h"
#include "imports/mapwizard.h"
#include "imports/stagedwindow.h"

namespace velko {

void registerImportsForms()
{
    registerForm(QStringLiteral("TF_Spxxgl_Import"), [](QWidget* p) { return new TF_MapWizard(MapKind::Goods, p); }, false);
    registerForm(QStringLiteral("TF_Khgl_Import"), [](QWidget* p) { return new TF_MapWizard(MapKind::Customer, p); }, false);
    const std::pair<const char*, StagedKind> staged[] = {{"TF_Spxxgl_ImportDj", StagedKind::Price},
                                                         {"TF_Spxxgl_ImportKw", StagedKind::Shelf},
                                                         {"TF_Spxxgl_ImportFzdw", StagedKind::AuxUnit},
                                                         {"TF_Cppl_Import", StagedKind::Bom},
                                                         {"TF_Cppl_Import2", StagedKind::Boms}};
    for (const auto& [key, kind] : staged) {
        // C++17 lambdas cannot capture a structured binding, so the kind is copied first. The
        // factory holds it by value because it runs long after this loop and its table are gone.
        const StagedKind k = kind;
        registerForm(QLatin1String(key), [k](QWidget* p) { return new TF_StagedImport(k, p); }, false);
    }
    registerForm(QStringLiteral("TF_Ghsgl_Import"), [](QWidget* p) { return new TF_MapWizard(MapKind::Supplier, p); }, false);
}

} // namespace velko
