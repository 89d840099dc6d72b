/*
 * Holds the storage for the program-wide values and resets two groups of them: the product
 * constants and the hand-off values.
 */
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

QString gLoginOk;
int gFontSize = 0;
QString gClosing;

QString gOpenMode;
QString gPickCaller;
QString gDjMode;
QString gPickedSn;
QString gGhsSn;
QString gKhSn;
QString gDeptSn;
QString gDlgResult;
QString gDlgFlag;
QString gZdthDjh;
QString gZdlyDjh;
QString gZdxsDjh;
QString gMxGoodsSn;
QString gPrinType;
QString gPrinDjh;
QString gFileSn;
QString gModiDateDjh;
QString gModiDateMode;
QString gUnChkResult;
QString gGridLayoutEdit;
bool gCanClose = true;
bool gShowFlag = false;

void setSoftInfo()
{
    // These literals repeat the initialisers above, so a new brand or version label must be
    // entered in both places.
    gBrand = QStringLiteral("Ostrel");
    gVersionLabel = QStringLiteral("V1.0");
}

void clearHandOffGlobals()
{
    // The list is kept by hand: a hand-off string left out would keep its old value. Login values,
    // gFontSize and gClosing survive the call.
    for (QString* s : {&gOpenMode, &gPickCaller, &gDjMode, &gPickedSn, &gGhsSn, &gKhSn, &gDeptSn, &gDlgResult,
                       &gDlgFlag, &gZdthDjh, &gZdlyDjh, &gZdxsDjh, &gMxGoodsSn, &gPrinType, &gPrinDjh, &gFileSn,
                       &gModiDateDjh, &gModiDateMode, &gUnChkResult, &gGridLayoutEdit})
        s->clear();
    gCanClose = true;
    gShowFlag = false;
}

} // namespace velko
