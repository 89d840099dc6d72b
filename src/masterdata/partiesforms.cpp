// Registration of the warehouse, customer, supplier, employee and picker
// windows with the navigation.
#include "masterdata/ckgl.h"
#include "masterdata/djbz.h"
#include "masterdata/khgl.h"
#include "masterdata/register.h"
#include "masterdata/user.h"
#include "masterdata/zone.h"

#include "core/datamodule.h"
#include "core/navigation.h"

namespace velko {

namespace {

// The party a caller's shared list stands on (the modify cards edit it).
QString currentCode(NamedDataSet& q, const char* field)
{
    // The tests run in this order so that no field is read from a closed, empty or finished list.
    // In those cases the result is an empty string, and the modify card is then built with an
    // empty code.
    return q.isOpen() && !q.isEmpty() && !q.eof() ? q.text(QLatin1String(field)) : QString();
}

} // namespace

void registerPartiesForms()
{
    // Named values for the last argument of registerForm; the two list windows pass kept and the
    // other windows here pass freed.
    const bool kept = true, freed = false;
    registerForm(QStringLiteral("TF_Ckgl"), [](QWidget* p) -> QDialog* { return new TF_Ckgl(p); }, freed);
    // One class is registered under two names, and the kind written in the factory is the only
    // difference between them.
    registerForm(QStringLiteral("TF_Khgl"), [](QWidget* p) -> QDialog* { return new TF_PartyList(PartyKind::Customer, p); },
                 kept);
    registerForm(QStringLiteral("TF_Ghsgl"),
                 [](QWidget* p) -> QDialog* { return new TF_PartyList(PartyKind::Supplier, p); }, kept);
    registerForm(QStringLiteral("TF_Khgl_Add"),
                 [](QWidget* p) -> QDialog* { return new TF_PartyCard(PartyKind::Customer, CardMode::Add, {}, p); },
                 freed);
    registerForm(QStringLiteral("TF_Khgl_Modi"),
                 [](QWidget* p) -> QDialog* {
                     // currentCode runs when the factory is called, not at registration, so the
                     // card gets the row the shared list stands on at that moment. The list and
                     // the field name must belong to the same kind.
                     return new TF_PartyCard(PartyKind::Customer, CardMode::Modify, currentCode(Q_Khxx, "kh_sn"), p);
                 },
                 freed);
    registerForm(QStringLiteral("TF_Ghsgl_Add"),
                 [](QWidget* p) -> QDialog* { return new TF_PartyCard(PartyKind::Supplier, CardMode::Add, {}, p); },
                 freed);
    registerForm(QStringLiteral("TF_Ghsgl_Modi"),
                 [](QWidget* p) -> QDialog* {
                     return new TF_PartyCard(PartyKind::Supplier, CardMode::Modify, currentCode(Q_Ghsxx, "ghs_sn"), p);
                 },
                 freed);
    registerForm(QStringLiteral("TF_Khgl_Type"), [](QWidget* p) -> QDialog* { return new TF_Khgl_Type(p); }, freed);
    // TF_NameList also serves two names: false here for the supplier types, true below for the
    // zones.
    registerForm(QStringLiteral("TF_Ghsgl_Type"), [](QWidget* p) -> QDialog* { return new TF_NameList(false, p); },
                 freed);
    registerForm(QStringLiteral("TF_Zone"), [](QWidget* p) -> QDialog* { return new TF_NameList(true, p); }, freed);
    registerForm(QStringLiteral("TF_User"), [](QWidget* p) -> QDialog* { return new TF_User(p); }, freed);
    registerForm(QStringLiteral("TF_User2"), [](QWidget* p) -> QDialog* { return new TF_User2(p); }, freed);
    registerForm(QStringLiteral("TF_Djbz"), [](QWidget* p) -> QDialog* { return new TF_Djbz(p); }, freed);
}

} // namespace velko
