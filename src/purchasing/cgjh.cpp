/*
 * Ties the purchase receipt kind and its three registered window names to the frame's document
 * window, which does the work.
 */
#include "purchasing/cgjh.h"

#include "purchasing/cgjhkind.h"

namespace velko {

const doc::DocForms& cgjhForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Cgjh"), QStringLiteral("TF_Cgjh_Add"),
                                 QStringLiteral("TF_Cgjh_Sele")};
    return f;
}

TF_Cgjh::TF_Cgjh(QWidget* parent) : doc::DocWindow(cgjhKind(), cgjhForms(), parent) {}

} // namespace velko
