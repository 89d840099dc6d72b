#pragma once
// Login context, product constants and the hand-off values through which
// forms pass results to each other. All live for the whole run and are read
// and written on the user-interface thread only.
#include <QString>

namespace velko {

// Product constants (setSoftInfo).
extern QString gBrand;        // brand word in captions and seed texts
extern QString gVersionLabel; // version label of the main window caption

// Login context, set at login.
extern QString gOperatorName; // login name of the operator (jxc_admin.a_name)
extern QString gOperatorSn;   // operator code (jxc_admin.a_sn); warehouse binding
extern QString gRoleSn;       // role code ("100001" is the administrator role)
extern QString gZtDbName;     // database file of the account set in use
extern QString gZtName;       // name of the account set in use
extern QString gZtSn;         // code of the account set in use

// Other globals of the login.
extern QString gLoginOk; // "1": the login dialog may close without ending the program
extern int gFontSize;    // font size of the forms in points; 0 until first set
extern QString gClosing; // "1" from the moment the main window decides to close

// Hand-off values; each subsystem tells what it puts in them.
extern QString gOpenMode;     // what a dialog writes or who opened it ("hb": re-login)
extern QString gPickCaller;   // caller tag of pickers and search dialogs
extern QString gDjMode;       // document kind a line dialog serves ("cgjh", "cgjhsh", ...)
extern QString gPickedSn;     // goods code, document number or class code handed over
extern QString gGhsSn;        // supplier of the open document
extern QString gKhSn;         // customer of the open document
extern QString gDeptSn;       // department of the open document
extern QString gDlgResult;    // small dialog result ("ok", "kcpd", ...)
extern QString gDlgFlag;      // list mode of pickers, filter confirmed ("1")
extern QString gZdthDjh;      // document to be returned whole
extern QString gZdlyDjh;      // receipt to be issued whole to a department
extern QString gZdxsDjh;      // receipt to be sold whole
extern QString gMxGoodsSn;    // goods handed from the stock query to the ledger detail
extern QString gPrinType;     // caller tag of the print-style chooser
extern QString gPrinDjh;      // print number reset by the main window
extern QString gFileSn;       // picture file name, contract key, chosen warehouse
extern QString gModiDateDjh;  // number for the header-change dialogs
extern QString gModiDateMode; // mode of the header-change dialogs ("cgjh", "jthcx")
extern QString gUnChkResult;  // "ok" after a successful un-approval
extern QString gGridLayoutEdit; // "1" while a grid layout is being adjusted
extern bool gCanClose;        // close guard: a close handler sets it false to stay open
extern bool gShowFlag;        // scratch flag for applying one right to a group of controls

// Sets the product constants gBrand and gVersionLabel.
void setSoftInfo();

// Empties every hand-off value (the close guard back to true).
void clearHandOffGlobals();

} // namespace velko
