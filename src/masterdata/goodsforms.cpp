// Registration of the goods windows with the navigation.
#include "masterdata/dictionaries.h"
#include "masterdata/register.h"
#include "masterdata/spxxgl.h"
#include "masterdata/spxxgl_add.h"
#include "masterdata/spxxgl_dlg.h"

#include "core/navigation.h"

namespace velko {

void registerGoodsForms()
{
    const bool kept = true, freed = false;
    // The lambda copies the pointer, not the spec, and reads through it when the window is
    // created, so the specs must live as long as the registration.
    for (const DictSpec* d : dictSpecs())
        registerForm(QString::fromUtf8(d->formKey), [d](QWidget* parent) -> QDialog* { return new TF_Dict(*d, parent); },
                     freed);
    registerForm(QStringLiteral("TF_Spxxgl"), [](QWidget* parent) -> QDialog* { return new TF_Spxxgl(parent); }, kept);
    // Registered in add mode only: the factory receives nothing but a parent, so it could not say
    // which goods to modify.
    registerForm(QStringLiteral("TF_Spxxgl_Add"),
                 [](QWidget* parent) -> QDialog* { return new TF_Spxxgl_Add(CardMode::Add, parent); }, freed);
    registerForm(QStringLiteral("TF_Spxxgl_Pic2"), [](QWidget* parent) -> QDialog* { return new TF_Spxxgl_Pic2(parent); },
                 freed);
}

} // namespace velko
