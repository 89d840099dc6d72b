#pragma once
// Whether a value read from a model or a query is a number (for sorting,
// totals and typed cells in exports).
#include <QVariant>

namespace velko {

inline bool isNumericVariant(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

} // namespace velko
