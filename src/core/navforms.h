#pragma once
// The keys of every window registered with the navigation, sorted: for what
// walks them all (the check that every window fits a small screen).
#include <QStringList>

namespace velko {

QStringList registeredForms();

} // namespace velko
