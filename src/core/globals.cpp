#include "core/globals.h"

namespace velko {

QString gBrand = QStringLiteral("Ostrel");
QString gVersionLabel = QStringLiteral("V1.0");

QString gOperatorName;
QString gOperatorSn;
QString gRoleSn;
QString gZtDbName;
QString gZtName;
QString gZtSn;

} // namespace velko
