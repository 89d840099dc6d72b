/*
 * Ties the purchase order kind and its three registered window names to the frame's order window,
 * which does the work.
 */
#include "purchasing/cgd.h"

#include "purchasing/cgdkind.h"

namespace velko {

const doc::DocForms& cgdForms()
{
    static const doc::DocForms f{QStringLiteral("TF_Cgd"), QStringLiteral("TF_Cgd_Add"), QStringLiteral("TF_Cgd_Sele")};
    return f;
}

TF_Cgd::TF_Cgd(QWidget* parent) : doc::OrderWindow(cgdKind(), cgdForms(), parent) {}

} // namespace velko
