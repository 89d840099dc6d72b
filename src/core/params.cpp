/*
 * Fills the program's parameter globals from the open account set and derives the operator's
 * rights and the report template names from them. Two tables of ParamColumn entries tie database
 * columns to globals; readColumns fills the globals through them and clearColumns resets them.
 * loadXtcs runs the steps in a fixed order, since the defaults correct what was just read and the
 * templates depend on both parameters and rights. Globals whose columns are not found keep their
 * earlier values, so clearXtcs has to run before loadXtcs when another account set is opened.
 */
#include "core/params.h"

#include "core/dataset.h"
#include "core/db.h"
#include "core/rights.h"

#include <QFont>
#include <QWidget>

namespace velko {

QString gCName, gCTele, gCLxr, gCAddress, gCJc, gCNote;

QString gCsActivate, gCsActivatets, gCsBarcode, gCsBarunique, gCsBcqdy, gCsCgdj, gCsCgje, gCsCgyh, gCsCs001, gCsCs002, gCsCs003, gCsCs004, gCsCs005, gCsCs006, gCsCs007, gCsCs008, gCsCs009, gCsCs010, gCsCs011, gCsCs012, gCsCs013, gCsCs014, gCsCs016, gCsCs017, gCsCs018, gCsCs020, gCsCs021, gCsCs023, gCsCs026, gCsCs027, gCsCs032, gCsCt, gCsDbdj, gCsDjrq, gCsDjsh, gCsDjzddy, gCsDjzddysl, gCsDysx, gCsEmploy, gCsFzdw, gCsHbfh, gCsHcj, gCsHs, gCsHt, gCsJhzk, gCsKc, gCsKddy, gCsKey, gCsKp, gCsLsj, gCsMchid, gCsMryt, gCsPosdj, gCsPosfkws, gCsPoshooktoday, gCsPossk, gCsShdj, gCsShtc, gCsSms, gCsSpbh, gCsSpck, gCsSpcz, gCsSprk, gCsTax, gCsTjcyjf, gCsTmscff, gCsTmtype, gCsTmzdsc, gCsTs, gCsTx, gCsWxzf, gCsXgdj, gCsXjyh, gCsXsdj, gCsXsje, gCsXsjgts, gCsXsyh, gCsXt, gCsYsdh, gCsZdzk, gCsZerocost, gCsZjews;
QString gJfJfgz, gJfMfje, gJfDjjf, gJfJsrjf, gJfJsrjl, gJfDbjf, gJfDbrq1, gJfDbrq2, gJfYelj, gJfHysk, gJfQchy, gJfXgxf, gJfIck, gJfIcktype, gJfSrjflx, gJfSrjfbs, gJfSrjfts, gJfHyr, gJfHyr1, gJfHyr2, gJfHyrmy1, gJfHyrmy2, gJfHyrzk;

// The same 2 stands as `start` in the cs_xsws and cs_cbjs entries of kXtcsColumns, which is what
// clearColumns restores; change both together.
int gCsXsws = 2;
int gCsCbjs = 2;
QString gCsJews;

QString gBackAuto, gBackExit;
int gBackSj = 0;

// Rights stay off until deriveRights has run, so cost and sales prices count as hidden before the
// first load.
bool gCanSeeCbj = false;
bool gCanModiDjrq = false;
bool gCanSeeSj = false;
bool gCanModiXscbj = false;

QString gPrinSpxs, gPrinXsth, gPrinKcdbd, gPrinCgjh, gPrinCgth;
QString gPrinBmlyd, gPrinBmthd, gPrinScrkd, gPrinSctkd;

namespace {

// One column of a parameter row: into a text, or into an integer plus an offset.
struct ParamColumn {
    // Must match the database column name, as it is used both for the hasField test and for the
    // read.
    const char* column;
    // Exactly one of `text` and `integer` is set in an entry. The loops below dereference
    // `integer` whenever `text` is null, so an entry with neither would crash.
    QString* text;
    int* integer;
    // Added to the stored number on reading: cs_cs031 holding 2 gives a gFontSize of 2 + 8 = 10.
    // Text entries ignore it.
    int offset;
    int start = 0; // an integer's value before any load
};

// jxc_xtcs in the order they are read: a column an older database lacks ends
// the load there, so the order matters.
const ParamColumn kXtcsColumns[] = {
    {"cs_cgdj", &gCsCgdj, nullptr, 0},
    {"cs_xsdj", &gCsXsdj, nullptr, 0},
    {"cs_xgdj", &gCsXgdj, nullptr, 0},
    {"cs_kc", &gCsKc, nullptr, 0},
    {"cs_ysdh", &gCsYsdh, nullptr, 0},
    {"cs_spbh", &gCsSpbh, nullptr, 0},
    {"cs_hcj", &gCsHcj, nullptr, 0},
    {"cs_ct", &gCsCt, nullptr, 0},
    {"cs_xt", &gCsXt, nullptr, 0},
    {"cs_shdj", &gCsShdj, nullptr, 0},
    {"cs_xjyh", &gCsXjyh, nullptr, 0},
    {"cs_posdj", &gCsPosdj, nullptr, 0},
    {"cs_djrq", &gCsDjrq, nullptr, 0},
    {"cs_dysx", &gCsDysx, nullptr, 0},
    {"cs_cs001", &gCsCs001, nullptr, 0},
    {"cs_cs002", &gCsCs002, nullptr, 0},
    {"cs_hbfh", &gCsHbfh, nullptr, 0},
    {"cs_cs004", &gCsCs004, nullptr, 0},
    {"cs_cs007", &gCsCs007, nullptr, 0},
    {"cs_cs008", &gCsCs008, nullptr, 0},
    {"cs_cs009", &gCsCs009, nullptr, 0},
    {"cs_cs010", &gCsCs010, nullptr, 0},
    {"cs_cs011", &gCsCs011, nullptr, 0},
    {"cs_cs013", &gCsCs013, nullptr, 0},
    {"cs_cs014", &gCsCs014, nullptr, 0},
    {"cs_cs005", &gCsCs005, nullptr, 0},
    {"cs_cs021", &gCsCs021, nullptr, 0},
    {"cs_cs006", &gCsCs006, nullptr, 0},
    {"cs_bcqdy", &gCsBcqdy, nullptr, 0},
    {"cs_cs017", &gCsCs017, nullptr, 0},
    {"cs_cs018", &gCsCs018, nullptr, 0},
    {"cs_cs016", &gCsCs016, nullptr, 0},
    {"cs_djzddy", &gCsDjzddy, nullptr, 0},
    {"cs_djzddysl", &gCsDjzddysl, nullptr, 0},
    {"cs_tmzdsc", &gCsTmzdsc, nullptr, 0},
    {"cs_tmscff", &gCsTmscff, nullptr, 0},
    {"cs_tmtype", &gCsTmtype, nullptr, 0},
    {"cs_tjcyjf", &gCsTjcyjf, nullptr, 0},
    {"cs_posfkws", &gCsPosfkws, nullptr, 0},
    {"cs_poshooktoday", &gCsPoshooktoday, nullptr, 0},
    {"cs_zjews", &gCsZjews, nullptr, 0},
    {"cs_jews", &gCsJews, nullptr, 0},
    {"cs_xsws", nullptr, &gCsXsws, 0, 2},
    {"cs_cbjs", nullptr, &gCsCbjs, 0, 2},
    {"cs_kp", &gCsKp, nullptr, 0},
    {"cs_hs", &gCsHs, nullptr, 0},
    {"cs_spck", &gCsSpck, nullptr, 0},
    {"cs_sprk", &gCsSprk, nullptr, 0},
    {"cs_lsj", &gCsLsj, nullptr, 0},
    {"cs_sms", &gCsSms, nullptr, 0},
    {"cs_tax", &gCsTax, nullptr, 0},
    {"cs_dbdj", &gCsDbdj, nullptr, 0},
    {"cs_jhzk", &gCsJhzk, nullptr, 0},
    {"cs_zdzk", &gCsZdzk, nullptr, 0},
    {"cs_possk", &gCsPossk, nullptr, 0},
    {"cs_ht", &gCsHt, nullptr, 0},
    {"cs_kddy", &gCsKddy, nullptr, 0},
    {"cs_fzdw", &gCsFzdw, nullptr, 0},
    {"cs_cs003", &gCsCs003, nullptr, 0},
    {"cs_cs020", &gCsCs020, nullptr, 0},
    {"cs_cgje", &gCsCgje, nullptr, 0},
    {"cs_xsje", &gCsXsje, nullptr, 0},
    {"cs_djsh", &gCsDjsh, nullptr, 0},
    {"cs_spcz", &gCsSpcz, nullptr, 0},
    {"cs_barcode", &gCsBarcode, nullptr, 0},
    {"cs_barunique", &gCsBarunique, nullptr, 0},
    {"cs_zerocost", &gCsZerocost, nullptr, 0},
    {"cs_shtc", &gCsShtc, nullptr, 0},
    {"cs_cgyh", &gCsCgyh, nullptr, 0},
    {"cs_xsyh", &gCsXsyh, nullptr, 0},
    {"cs_xsjgts", &gCsXsjgts, nullptr, 0},
    {"cs_activatets", &gCsActivatets, nullptr, 0},
    {"cs_activate", &gCsActivate, nullptr, 0},
    {"cs_employ", &gCsEmploy, nullptr, 0},
    {"cs_cs031", nullptr, &gFontSize, 8, 8},
    {"cs_cs023", &gCsCs023, nullptr, 0},
    {"cs_wxzf", &gCsWxzf, nullptr, 0},
    {"cs_mchid", &gCsMchid, nullptr, 0},
    {"cs_key", &gCsKey, nullptr, 0},
    {"cs_ts", &gCsTs, nullptr, 0},
    {"cs_cs012", &gCsCs012, nullptr, 0},
    {"cs_cs032", &gCsCs032, nullptr, 0},
    {"cs_cs026", &gCsCs026, nullptr, 0},
    {"cs_tx", &gCsTx, nullptr, 0},
    {"cs_mryt", &gCsMryt, nullptr, 0},
    {"cs_cs027", &gCsCs027, nullptr, 0},
};

// Read under the same rule as kXtcsColumns: the first missing column ends the load, so a column
// that older databases lack belongs behind those they have.
const ParamColumn kJfszColumns[] = {
    {"jf_jfgz", &gJfJfgz, nullptr, 0},
    {"jf_mfje", &gJfMfje, nullptr, 0},
    {"jf_djjf", &gJfDjjf, nullptr, 0},
    {"jf_jsrjf", &gJfJsrjf, nullptr, 0},
    {"jf_jsrjl", &gJfJsrjl, nullptr, 0},
    {"jf_dbjf", &gJfDbjf, nullptr, 0},
    {"jf_dbrq1", &gJfDbrq1, nullptr, 0},
    {"jf_dbrq2", &gJfDbrq2, nullptr, 0},
    {"jf_yelj", &gJfYelj, nullptr, 0},
    {"jf_hysk", &gJfHysk, nullptr, 0},
    {"jf_qchy", &gJfQchy, nullptr, 0},
    {"jf_xgxf", &gJfXgxf, nullptr, 0},
    {"jf_ick", &gJfIck, nullptr, 0},
    {"jf_icktype", &gJfIcktype, nullptr, 0},
    {"jf_srjflx", &gJfSrjflx, nullptr, 0},
    {"jf_srjfbs", &gJfSrjfbs, nullptr, 0},
    {"jf_srjfts", &gJfSrjfts, nullptr, 0},
    {"jf_hyr", &gJfHyr, nullptr, 0},
    {"jf_hyr1", &gJfHyr1, nullptr, 0},
    {"jf_hyr2", &gJfHyr2, nullptr, 0},
    {"jf_hyrmy1", &gJfHyrmy1, nullptr, 0},
    {"jf_hyrmy2", &gJfHyrmy2, nullptr, 0},
    {"jf_hyrzk", &gJfHyrzk, nullptr, 0},
};

// Reads the columns in order from the first row; stops at the first column
// the table lacks. An empty table reads as empty texts and zeros.
template <size_t N>
void readColumns(const DataSet& ds, const ParamColumn (&cols)[N])
{
    // N is deduced from the array, so entries can be added to a table without keeping a count.
    for (const ParamColumn& c : cols) {
        const QString name = QLatin1String(c.column);
        // Returns rather than skipping the one column. If cs_jews is missing, everything up to
        // cs_zjews is loaded, but gCsXsws, gCsCbjs and gFontSize keep what they held even where
        // their own columns exist.
        if (!ds.hasField(name))
            return;
        if (c.text)
            *c.text = ds.text(name);
        else
            *c.integer = int(ds.number(name)) + c.offset;
    }
}

// Takes the same tables as readColumns, so a new entry is reset without further code. Integers go
// back to `start`, not to 0 plus the offset.
template <size_t N>
void clearColumns(const ParamColumn (&cols)[N])
{
    for (const ParamColumn& c : cols) {
        if (c.text)
            c.text->clear();
        else
            *c.integer = c.start;
    }
}

// Has no tableExists test, unlike the parameter and member-point steps: a missing jxc_company
// throws and ends loadXtcs before any parameter has changed.
void loadCompany()
{
    const DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_company"));
    gCName = ds.text(QStringLiteral("c_name"));
    gCTele = ds.text(QStringLiteral("c_tele"));
    gCLxr = ds.text(QStringLiteral("c_lxr"));
    gCAddress = ds.text(QStringLiteral("c_address"));
    gCJc = ds.text(QStringLiteral("c_jc"));
    // Databases before the 2023-04-30 level lack c_note until the upgrade runs.
    gCNote = ds.hasField(QStringLiteral("c_note")) ? ds.text(QStringLiteral("c_note")) : QString();
}

// An older database may lack a column (readColumns stops there) or the whole
// table; those are the only failures passed over. Any other error, a locked
// or damaged file among them, propagates: the parameters in force would
// otherwise be some other account set's or some earlier state's.
void loadParameters()
{
    if (!tableExists(QStringLiteral("jxc_xtcs")))
        return;
    const DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_xtcs"));
    readColumns(ds, kXtcsColumns);
}

// Runs straight after loadParameters and repairs values that are absent or out of range, so that
// later code can use the decimals without checking them again.
void applyDefaults()
{
    if (gCsZdzk.isEmpty())
        gCsZdzk = QStringLiteral("0");
    bool ok = false;
    // `ok` tells a real 0, which is a valid number of decimals, from text that is no number and
    // also converts to 0.
    const double jews = gCsJews.toDouble(&ok);
    if (gCsJews.isEmpty() || !ok || jews < 0 || jews > 8)
        gCsJews = QStringLiteral("2");
    if (gCsXsws < 0 || gCsXsws > 8)
        gCsXsws = 2;
    if (gCsCbjs < 0 || gCsCbjs > 8)
        gCsCbjs = 2;
    // Has to follow the check of gCsXsws, whose value it copies. With cs_xsws 12 and cs_zjews "0",
    // gCsXsws first falls back to 2 and gCsJews then becomes "2", whatever cs_jews held.
    if (!isParaOn(gCsZjews))
        gCsJews = QString::number(gCsXsws);
    if (gCsDjrq.isEmpty())
        gCsDjrq = QStringLiteral("0");
}

// Assigns all four flags anew at each load, so nothing is carried over from the operator or rights
// of an earlier one.
void deriveRights()
{
    gCanSeeCbj = checkRight(QStringLiteral("qtcz"), 16);
    gCanModiDjrq = checkRight(QStringLiteral("qtcz"), 17);
    gCanSeeSj = checkRight(QStringLiteral("qtcz"), 18);
    gCanModiXscbj = checkRight(QStringLiteral("xsgl"), 15);
}

// Needs gCsLsj and gCsDbdj from loadParameters and the two price rights from deriveRights, so it
// has to come after both.
void deriveTemplates()
{
    const bool lsj = isParaOn(gCsLsj);
    gPrinSpxs = lsj ? QStringLiteral("spxs2.fr3") : QStringLiteral("spxs.fr3");
    gPrinXsth = lsj ? QStringLiteral("xsth2.fr3") : QStringLiteral("xsth.fr3");
    // Compares with "1" exactly instead of using isParaOn, so a stored "True" selects kcdbd.fr3.
    gPrinKcdbd = gCsDbdj == QLatin1String("1") ? QStringLiteral("kcdbd2.fr3") : QStringLiteral("kcdbd.fr3");
    // Without the right to see cost prices the six names below get a "2": cgjh.fr3 becomes
    // cgjh2.fr3.
    const QString v = gCanSeeCbj ? QString() : QStringLiteral("2");
    gPrinCgjh = QStringLiteral("cgjh") + v + QStringLiteral(".fr3");
    gPrinCgth = QStringLiteral("cgth") + v + QStringLiteral(".fr3");
    gPrinBmlyd = QStringLiteral("bmlyd") + v + QStringLiteral(".fr3");
    gPrinBmthd = QStringLiteral("bmthd") + v + QStringLiteral(".fr3");
    gPrinScrkd = QStringLiteral("scrkd") + v + QStringLiteral(".fr3");
    gPrinSctkd = QStringLiteral("sctkd") + v + QStringLiteral(".fr3");
    // Comes last because it overrides the gCsLsj choice made above: without the right to see sales
    // prices, spxs4.fr3 and xsth4.fr3 are used in either case.
    if (!gCanSeeSj) {
        gPrinSpxs = QStringLiteral("spxs4.fr3");
        gPrinXsth = QStringLiteral("xsth4.fr3");
    }
}

void loadBackup()
{
    // Set before the query, so both switches are off if reading jxc_backup throws.
    gBackExit = QStringLiteral("0");
    gBackAuto = QStringLiteral("0");
    const DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_backup"));
    gBackSj = int(ds.number(QStringLiteral("back_sj")));
    // No row leaves both switches empty rather than "0", which lets a caller tell missing settings
    // from ones turned off; isParaOn treats the two alike.
    if (ds.isEmpty()) {
        gBackAuto.clear();
        gBackExit.clear();
        return;
    }
    // Reduces whatever the column holds to "1" or "0", so "True" becomes "1" and these two globals
    // can be compared directly.
    gBackAuto = isParaOn(ds.text(QStringLiteral("back_auto"))) ? QStringLiteral("1") : QStringLiteral("0");
    gBackExit = isParaOn(ds.text(QStringLiteral("back_exit"))) ? QStringLiteral("1") : QStringLiteral("0");
}

void loadMemberPoints()
{
    // Without the table the rules keep their previous values; only clearXtcs empties them.
    if (!tableExists(QStringLiteral("jxc_jfsz")))
        return;
    const DataSet ds = openQuerySelect(QStringLiteral("select * from jxc_jfsz"));
    readColumns(ds, kJfszColumns);
}

} // namespace

// There is no rollback: an exception in one step leaves the earlier steps' globals new and the
// later ones old. A failing loadBackup, for example, leaves the parameters and templates renewed
// but the member-point rules unread.
void loadXtcs()
{
    loadCompany();
    loadParameters();
    applyDefaults();
    deriveRights();
    deriveTemplates();
    loadBackup();
    loadMemberPoints();
}

// Leaves rights, templates and backup settings alone, since a complete loadXtcs assigns those
// whatever columns the database has.
void clearXtcs()
{
    for (QString* t : {&gCName, &gCTele, &gCLxr, &gCAddress, &gCJc, &gCNote})
        t->clear();
    clearColumns(kXtcsColumns);
    clearColumns(kJfszColumns);
}

bool isParaOn(const QString& text)
{
    // Anything else counts as on, including "false" in lower case, "0.0" and a "0" with a space
    // beside it.
    return !(text.isEmpty() || text == QLatin1String("0") || text == QLatin1String("False"));
}

void setFormFont(QWidget* form)
{
    // 0 marks a size not yet known. Once loadXtcs or clearXtcs has set one, later calls skip the
    // query and use gFontSize as it is.
    if (gFontSize == 0) {
        try {
            const QString v = getSqlValue(QStringLiteral("select cs_cs031 from jxc_xtcs"));
            gFontSize = int(textNum(v.isEmpty() ? QStringLiteral("0") : v)) + 8;
        } catch (const std::exception&) {
            // Also ends the search: with 8 stored, the next form does not repeat the failed query.
            gFontSize = 8;
        }
    }
    if (form) {
        // Works on a copy of the form's own font, so family and weight stay and only the size
        // changes. A null form still gets gFontSize determined above.
        QFont f = form->font();
        f.setPointSize(gFontSize);
        form->setFont(f);
    }
}

} // namespace velko
