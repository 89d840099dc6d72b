#pragma once
// The parameters of the account set (jxc_xtcs), the company letterhead
// (jxc_company), the backup settings (jxc_backup) and the member-point rules
// (jxc_jfsz) as globals, with the rights and print templates derived from
// them. loadXtcs() fills them at login, at every activation of the main
// window and after the settings window saves.
//
// Every parameter global is the column's text value ("True"/"False" for a
// yes/no column), named g + the column in upper camel case (cs_cgdj ->
// gCsCgdj); test on/off values with isParaOn() unless a rule compares with
// "0" or "1" itself.
#include "core/globals.h"

#include <QString>

class QWidget;

namespace velko {

// Company letterhead.
extern QString gCName, gCTele, gCLxr, gCAddress, gCJc, gCNote;

// Parameters of jxc_xtcs, as text.
extern QString gCsActivate, gCsActivatets, gCsBarcode, gCsBarunique, gCsBcqdy, gCsCgdj;
extern QString gCsCgje, gCsCgyh, gCsCs001, gCsCs002, gCsCs003, gCsCs004;
extern QString gCsCs005, gCsCs006, gCsCs007, gCsCs008, gCsCs009, gCsCs010;
extern QString gCsCs011, gCsCs012, gCsCs013, gCsCs014, gCsCs016, gCsCs017;
extern QString gCsCs018, gCsCs020, gCsCs021, gCsCs023, gCsCs026, gCsCs027;
extern QString gCsCs032, gCsCt, gCsDbdj, gCsDjrq, gCsDjsh, gCsDjzddy;
extern QString gCsDjzddysl, gCsDysx, gCsEmploy, gCsFzdw, gCsHbfh, gCsHcj;
extern QString gCsHs, gCsHt, gCsJhzk, gCsKc, gCsKddy, gCsKey;
extern QString gCsKp, gCsLsj, gCsMchid, gCsMryt, gCsPosdj, gCsPosfkws;
extern QString gCsPoshooktoday, gCsPossk, gCsShdj, gCsShtc, gCsSms, gCsSpbh;
extern QString gCsSpck, gCsSpcz, gCsSprk, gCsTax, gCsTjcyjf, gCsTmscff;
extern QString gCsTmtype, gCsTmzdsc, gCsTs, gCsTx, gCsWxzf, gCsXgdj;
extern QString gCsXjyh, gCsXsdj, gCsXsje, gCsXsjgts, gCsXsyh, gCsXt;
extern QString gCsYsdh, gCsZdzk, gCsZerocost, gCsZjews;

// Decimals: amounts and prices (cs_xsws) and quantities (cs_cbjs), 0 to 8;
// totals (cs_jews) as text "0" to "8", equal to gCsXsws unless gCsZjews is on.
extern int gCsXsws;
extern int gCsCbjs;
extern QString gCsJews;
// The font choice cs_cs031 goes into gFontSize (globals.h) as its value plus 8.

// Backup settings: "1" or "0" (empty when jxc_backup has no row); interval in hours.
extern QString gBackAuto, gBackExit;
extern int gBackSj;

// Member-point rules of jxc_jfsz, as text.
extern QString gJfJfgz, gJfMfje, gJfDjjf, gJfJsrjf, gJfJsrjl, gJfDbjf;
extern QString gJfDbrq1, gJfDbrq2, gJfYelj, gJfHysk, gJfQchy, gJfXgxf;
extern QString gJfIck, gJfIcktype, gJfSrjflx, gJfSrjfbs, gJfSrjfts, gJfHyr;
extern QString gJfHyr1, gJfHyr2, gJfHyrmy1, gJfHyrmy2, gJfHyrzk;

// Rights of the operator, derived at every load.
extern bool gCanSeeCbj;    // may see cost prices (qtcz 16)
extern bool gCanModiDjrq;  // may change document dates (qtcz 17)
extern bool gCanSeeSj;     // may see sales prices (qtcz 18)
extern bool gCanModiXscbj; // may change the sales cost price (xsgl 15)

// Report template file names in the report folder, derived at every load.
extern QString gPrinSpxs, gPrinXsth, gPrinKcdbd, gPrinCgjh, gPrinCgth;
extern QString gPrinBmlyd, gPrinBmthd, gPrinScrkd, gPrinSctkd;

// Loads every global above from the open account set. Errors reading the
// company or backup row propagate (DbError); a parameter or member-point
// column that an older database lacks ends that step silently, leaving the
// later globals of the step as they were.
void loadXtcs();
// Puts the company, parameter and member-point globals back to their values
// at start (empty texts, 2 decimals, font size 8): a login to another account
// set must not keep the previous set's values for columns its database lacks.
void clearXtcs();

// False for the empty text, "0" and "False" (exact comparison); true otherwise.
bool isParaOn(const QString& text);

// Font size of the forms: when gFontSize is still 0 it is read from
// cs_cs031 (+8; 8 on any error); then the widget's font takes that size.
void setFormFont(QWidget* form);

} // namespace velko
