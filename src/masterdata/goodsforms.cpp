// Registration of the goods windows with the navigation.
#include "masterdata/dictionaries.h"
#include "masterdata/register.h"

#include "core/navigation.h"

namespace velko {

void registerGoodsForms()
{
    const bool freed = false;
    for (const DictSpec* d : dictSpecs())
        registerForm(QString::fromUtf8(d->formKey), [d](QWidget* parent) -> QDialog* { return new TF_Dict(*d, parent); },
                     freed);
}

} // namespace velko
