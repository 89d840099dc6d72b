/*
 * Sets the named variables of a document's report template from its head. A table describes for
 * each kind word the head query, the pairs of variable and column, the party, the kind of balance
 * and the amounts to be put in words; setKindVars carries out one entry of it. The two setPrinVars
 * differ only in where head values come from, a row read here or a hash from the caller, and hide
 * this behind a function that returns a column as text. An unknown kind word leaves the report
 * untouched. Balances of an approved document come from its own ledger row where there is one,
 * otherwise they are worked out from the current balance.
 */
#include "posting/prinvars.h"

#include "core/dataset.h"
#include "core/dxje.h"
#include "core/lookups.h"
#include "core/params.h"
#include "platform/formatfloat.h"

#include <functional>
#include <vector>

namespace velko {

namespace {

// NoLxrNote does not set comLxr and comNote at all, rather than setting them to empty text.
enum class Company { Full, NoLxrNote };
// Chooses the table, the code column and the prefix: ghs for a supplier, kh for a customer. With
// None no party is read.
enum class Party { None, Supplier, Customer };
// Balance variables: none, the rules before/after the document, or the
// current balance in both.
enum class Balance { None, BeforeAfter, Current };

// One template variable and the head column whose text it receives.
struct VarCol {
    const char* var;
    const char* col;
};

// What one kind word sets. Columns are those of the head query's row.
struct KindVars {
    // Compared exactly, including case, so "SC" and "LY" must come in capitals.
    const char* word;
    const char* headSql;        // "?" is the document number
    bool clear;                 // remove the template's variables first
    Company company;
    // A column the head does not have gives an empty text, not an error; the variable is set all
    // the same.
    std::vector<VarCol> cols;
    Party party = Party::None;
    bool partyNote = false;     // the party's note as well ("khNote")
    Balance balance = Balance::None;
    // Used only with Balance::BeforeAfter, which puts yfje, sfje, status and jsfs behind it: "j_"
    // leads to j_yfje, j_sfje, j_status and j_jsfs.
    const char* p = "";         // prefix of the amount, status and mode columns
    // A null pointer means that the variable is not set from the table.
    const char* yf = nullptr;   // amount due in words ("yf"), paid ("sf")
    const char* sf = nullptr;
    // Set for the two return kinds, cgth and xsth: a stored amount of -120 is written as the words
    // for 120.
    bool negate = false;        // words of the negated amounts
};

// extra is pasted behind the last column and must therefore start with a comma, as ",c.u_tele"
// does. The joins are inner ones: if the warehouse or the employee is gone, there is no head row
// and the head variables become empty.
#define HEAD3(table, extra) \
    "select a.*,b.ck_name,c.u_name" extra " from " table " a,jxc_ckxx b,jxc_user c " \
    "where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.gl_djh=?"
// p is pasted into table and column names: "cf" gives jxc_cfd and a.cf_cbj*a.cf_sl as zje, so a
// cost of 5 and a quantity of 4 print 20. The entries for cf and kb fill the same cfCbj, cfSl and
// cfZje, so both kinds offer the same variable names.
#define SPLIT(p) \
    "select a.*,b.g_name,b.g_jm,c.ck_name,b.dw_name,b.gg_name,b.color_name,a." p "_cbj*a." p "_sl as zje," \
    "d.u_name,b.g_sccs from jxc_" p "d a,jxc_goods b,jxc_ckxx c,jxc_user d where a.g_sn=b.g_sn and " \
    "a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=? order by a.id desc"
// The date and note columns are renamed to rq and dnote, which lets the entries for losses and
// gains share the same column pairs.
#define LOSS(p) \
    "select a." p "_" p "rq as rq,a." p "_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_" p "d a," \
    "jxc_ckxx b,jxc_user c where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.gl_djh=?"
// As HEAD3 but with the department; a head whose department is gone gives no row.
#define DEPT(table) \
    "select a.*,b.ck_name,c.de_name,d.u_name from " table " a,jxc_ckxx b,jxc_dept c,jxc_user d " \
    "where a.ck_sn=b.ck_sn and a.de_sn=c.de_sn and a.u_sn=d.u_sn and a.gl_djh=?"

// Built on the first call and never changed afterwards, so the pointers findKind hands out stay
// valid. Entries that end early take the defaults of KindVars: kcdb stops after its columns and so
// has no party, no balance and no amounts in words from the table.
const std::vector<KindVars>& kindTable()
{
    static const std::vector<KindVars> kinds = {
        {"cgjh", HEAD3("jxc_jhd", ""), true, Company::Full,
         {{"ckName", "ck_name"}, {"jhDate", "j_jhrq"}, {"uName", "u_name"}, {"Kmmc", "j_kmmc"}, {"Note", "j_note"},
          {"gldjh2", "gl_djh2"}, {"yunfei", "j_yf"}, {"baozfei", "j_bzf"}, {"fpno", "j_fpno"},
          {"checker", "j_checker"}, {"chkrq", "j_chkrq"}, {"xxyh", "j_yhje"}, {"xxyf", "j_yfje"},
          {"xxsf", "j_sfje"}, {"aName", "a_name"}},
         Party::Supplier, false, Balance::BeforeAfter, "j_", "j_yfje", "j_sfje"},
        {"cgth", HEAD3("jxc_thd", ""), true, Company::Full,
         {{"ckName", "ck_name"}, {"jhDate", "th_thrq"}, {"uName", "u_name"}, {"Kmmc", "th_kmmc"},
          {"Note", "th_note"}, {"checker", "th_checker"}, {"chkrq", "th_chkrq"}},
         Party::Supplier, false, Balance::None, "th_", "th_yfje", "th_sfje", true},
        {"cgd", HEAD3("jxc_cgd", ",c.u_tele"), true, Company::Full,
         {{"ckName", "ck_name"}, {"jhDate", "j_jhrq"}, {"uName", "u_name"}, {"uTele", "u_tele"},
          {"Kmmc", "j_kmmc"}, {"Note", "j_note"}, {"checker", "j_checker"}, {"chkrq", "j_chkrq"},
          {"xxyf", "j_yfje"}, {"xxsf", "j_sfje"}, {"aName", "a_name"}, {"gldjh2", "gl_djh2"},
          {"ghsBh", "ghs_sn"}},
         Party::Supplier, false, Balance::None, "j_", "j_yfje", "j_sfje"},
        {"spxs", HEAD3("jxc_lsxsd", ""), true, Company::Full,
         {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"gldjh2", "gl_djh2"},
          {"yunfei", "ls_yf"}, {"baozfei", "ls_bzf"}, {"fpje", "ls_fpje"}, {"fpno", "ls_fpno"},
          {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"uName", "u_name"}, {"Kmmc", "ls_kmmc"},
          {"xxyh", "ls_yhje"}, {"xxyf", "ls_yfje"}, {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
         Party::Customer, true, Balance::BeforeAfter, "ls_", "ls_yfje", "ls_sfje"},
        {"xsth", HEAD3("jxc_xsthd", ""), true, Company::Full,
         {{"ckName", "ck_name"}, {"jhDate", "th_xsrq"}, {"Note", "th_note"}, {"uName", "u_name"},
          {"Kmmc", "th_kmmc"}, {"checker", "th_checker"}, {"chkrq", "th_chkrq"}},
         Party::Customer, false, Balance::BeforeAfter, "th_", "th_yfje", "th_sfje", true},
        {"xshh", HEAD3("jxc_xshhd", ""), true, Company::Full,
         {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"gldjh2", "gl_djh2"},
          {"uName", "u_name"}, {"checker", "ls_checker"}, {"chkrq", "ls_chkrq"}, {"xxyf", "ls_yfje"},
          {"xxsf", "ls_sfje"}, {"aName", "a_name"}},
         Party::Customer, true, Balance::BeforeAfter, "ls_", "ls_yfje", "ls_sfje"},
        {"spdd", HEAD3("jxc_xsd", ""), true, Company::Full,
         {{"ckName", "ck_name"}, {"jhDate", "ls_xsrq"}, {"Note", "ls_note"}, {"checker", "ls_checker"},
          {"chkrq", "ls_chkrq"}, {"uName", "u_name"}, {"Kmmc", "ls_kmmc"}, {"xxyf", "ls_yfje"},
          {"xxsf", "ls_sfje"}, {"aName", "a_name"}, {"gldjh2", "gl_djh2"}},
         Party::Customer, true, Balance::Current, "ls_", "ls_yfje", "ls_sfje"},
        {"kcdb",
         "select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.* from jxc_kcdbd a,jxc_ckxx b,jxc_ckxx c,"
         "jxc_user d where a.ck_out=b.ck_sn and a.ck_in=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=?",
         false, Company::Full,
         {{"jhDate", "db_dbrq"}, {"uName", "u_name"}, {"ckOut", "dcck"}, {"ckIn", "drck"}, {"Note", "db_note"}}},
        {"spcf", SPLIT("cf"), false, Company::Full,
         {{"jhDate", "cf_cfrq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"},
          {"gName", "g_name"}, {"gSn", "g_sn"}, {"dwName", "dw_name"}, {"ggName", "gg_name"},
          {"colorName", "color_name"}, {"cfCbj", "cf_cbj"}, {"cfSl", "cf_sl"}, {"cfZje", "zje"},
          {"cfNote", "cf_note"}}},
        {"spkb", SPLIT("kb"), false, Company::Full,
         {{"jhDate", "kb_kbrq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"},
          {"gName", "g_name"}, {"gSn", "g_sn"}, {"dwName", "dw_name"}, {"ggName", "gg_name"},
          {"colorName", "color_name"}, {"cfCbj", "kb_cbj"}, {"cfSl", "kb_sl"}, {"cfZje", "zje"},
          {"cfNote", "kb_note"}}},
        {"spbs", LOSS("bs"), false, Company::Full,
         {{"jhDate", "rq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"dNote", "dnote"}}},
        {"spby", LOSS("by"), false, Company::Full,
         {{"jhDate", "rq"}, {"aName", "a_name"}, {"ckName", "ck_name"}, {"uName", "u_name"}, {"dNote", "dnote"}}},
        {"kcpd", "select a.*,b.ck_name from jxc_kcpd a,jxc_ckxx b where a.ck_sn=b.ck_sn and a.gl_djh=?", false,
         Company::Full, {{"ckName", "ck_name"}, {"jhDate", "pd_rq"}, {"Note", "pd_note"}}},
        {"khjh",
         "select a.*,b.ck_name as ckname,c.u_name,d.* from jxc_khjh a,jxc_ckxx b,jxc_user c,jxc_khxx d "
         "where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.kh_sn=d.kh_sn and a.gl_djh=?",
         true, Company::Full,
         {{"ckName", "ckname"}, {"jhDate", "jh_rq"}, {"Note", "jh_note"}, {"uName", "u_name"},
          {"khName", "kh_name"}, {"khLxr", "kh_lxr"}, {"khTele", "kh_tele"}, {"khAddress", "kh_address"}}},
        {"SC", DEPT("jxc_scrkd"), false, Company::NoLxrNote,
         {{"ckName", "ck_name"}, {"uName", "u_name"}, {"jhDate", "sc_rq"}, {"deName", "de_name"},
          {"checker", "sc_checker"}, {"chkrq", "sc_chkrq"}, {"Note", "sc_note"}}},
        {"LY", DEPT("jxc_bmlyd"), false, Company::Full,
         {{"ckName", "ck_name"}, {"uName", "u_name"}, {"jhDate", "ly_rq"}, {"deName", "de_name"},
          {"checker", "ly_checker"}, {"chkrq", "ly_chkrq"}, {"Note", "ly_note"}}},
    };
    return kinds;
}

#undef HEAD3
#undef SPLIT
#undef LOSS
#undef DEPT

QString u8(const char* s) { return QString::fromUtf8(s); }

// The texts accepted as a set flag. Compared exactly, so "true" in small letters does not count.
bool isOne(const QString& s)
{
    return s == QLatin1String("1") || s == QLatin1String("True") || s == QLatin1String("-1");
}

// Not the opposite of isOne: an empty or unknown text is neither, and then both balance functions
// return the balance unchanged.
bool isZero(const QString& s)
{
    return s == QLatin1String("0") || s == QLatin1String("False");
}

void companyVars(report::Report& r, Company c)
{
    r.setVariable(QStringLiteral("comName"), gCName);
    r.setVariable(QStringLiteral("comTele"), gCTele);
    if (c == Company::Full) {
        r.setVariable(QStringLiteral("comLxr"), gCLxr);
        r.setVariable(QStringLiteral("comNote"), gCNote);
    }
    r.setVariable(QStringLiteral("comAddress"), gCAddress);
}

// The prefix serves twice, for the variable and for the column: "ghs" gives ghsName from ghs_name.
// Every kind other than Supplier is read as a customer, so the caller has to leave out
// Party::None.
void partyVars(report::Report& r, Party kind, const QString& code, bool withNote)
{
    const bool ghs = kind == Party::Supplier;
    const QString prefix = ghs ? QStringLiteral("ghs") : QStringLiteral("kh");
    const DataSet party = ghs ? openQuerySelect(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {code})
                              : openQuerySelect(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {code});
    // A party that is not found gives empty texts, so the variables are still set and nothing
    // earlier remains in them.
    auto v = [&](const QString& f) { return party.isEmpty() ? QString() : party.text(prefix + f); };
    r.setVariable(prefix + QStringLiteral("Name"), v(QStringLiteral("_name")));
    r.setVariable(prefix + QStringLiteral("Lxr"), v(QStringLiteral("_lxr")));
    r.setVariable(prefix + QStringLiteral("Tele"), v(QStringLiteral("_tele")));
    r.setVariable(prefix + QStringLiteral("Address"), v(QStringLiteral("_address")));
    if (withNote) r.setVariable(prefix + QStringLiteral("Note"), v(QStringLiteral("_note")));
}

} // namespace

// An approved document with mode "1" is already contained in the balance and is taken out again:
// 500 with 200 due and 50 paid gives 500-200+50=350. In any other case the balance passes through
// as it is.
QString balanceBefore(const QString& balance, double due, double paid, const QString& status, const QString& mode)
{
    if (isOne(status) && mode == QLatin1String("1"))
        return numText(textNum(balance) - due + paid);
    return balance;
}

// The counterpart for a document not yet approved, which the balance does not contain: 350 with
// 200 due and 50 paid gives 350+200-50=500. Before and after approval the same document thus
// prints the same pair, 350 and 500, as long as nothing else moves the balance.
QString balanceAfter(const QString& balance, double due, double paid, const QString& status, const QString& mode)
{
    if (isZero(status) && mode == QLatin1String("1"))
        return numText(textNum(balance) + due - paid);
    return balance;
}

namespace {

// An approved document's balances as its own row of the party ledger holds
// them: today's balance less this document is true only until a later
// document moves the balance, and a reprint must show what the first print did.
bool ownLedgerBalances(const QString& djh, const QString& kind, const QString& party, QString* before, QString* after)
{
    // The newest row counts if the document has several. The type and the party code are part of
    // the search, so a row of another party under the same number is not taken.
    const DataSet ds = openQuerySelect(QStringLiteral("select k_ljje,k_qcje,k_yfje,k_sfje from jxc_ysyfk where gl_djh=? "
                                                      "and k_type=? and k_ghskh=? order by id desc limit 1"),
                                       {djh, kind, party});
    // before and after are left unset here, so the caller must fill them itself on false.
    if (ds.rowCount() == 0)
        return false;
    const int d = totalDecimals();
    // k_ljje is used as the balance after the document, and the row's own amounts are taken off to
    // get the one before: 500 with k_qcje 0, k_yfje 200 and k_sfje 50 gives 500-0-200+50=350. Both
    // results are rounded to the same number of decimals.
    const double ljje = ds.numberAt(0, "k_ljje");
    *after = numText(roundRule(ljje, d));
    *before = numText(roundRule(ljje - ds.numberAt(0, "k_qcje") - ds.numberAt(0, "k_yfje") + ds.numberAt(0, "k_sfje"), d));
    return true;
}

const KindVars* findKind(const QString& kindWord)
{
    for (const KindVars& entry : kindTable())
        if (kindWord == QLatin1String(entry.word)) return &entry;
    return nullptr;
}

// The variables of kind `k` over one head row: `col` gives a column of it
// (empty when there is none), `hasHead` whether there is a row at all.
void setKindVars(report::Report& report, const KindVars* k, const QString& djh, const QString& kindWord, bool hasHead,
                 const std::function<QString(const QString&)>& col)
{
    // Without a head row the result is empty text rather than the words for zero. The amount goes
    // to getDxJe as the column's text and becomes a number only when it has to be negated.
    auto words = [&](const char* field) {
        if (!hasHead) return QString();
        const QString t = col(u8(field));
        return getDxJe(k->negate ? numText(-textNum(t)) : t);
    };
    auto set = [&report](const QString& name, const QString& value) { report.setVariable(name, value); };

    // Must come before the first variable is set, or it would remove that one as well.
    if (k->clear) report.clearVariables();
    set(QStringLiteral("djh"), djh);
    companyVars(report, k->company);
    for (const VarCol& vc : k->cols) set(u8(vc.var), col(u8(vc.col)));

    // For a kind without a party this reads kh_sn, but the code is then not used: entries with a
    // balance all have a party too.
    const QString partyCode = col(k->party == Party::Supplier ? QStringLiteral("ghs_sn") : QStringLiteral("kh_sn"));
    if (k->balance != Balance::None) {
        // The party's balance as it stands now, whatever the state of this document.
        const QString b = getLjje(partyCode, k->party == Party::Supplier ? QStringLiteral("ghs") : QStringLiteral("kh"));
        // An order is not booked to the balance, so both variables show the same current value.
        if (k->balance == Balance::Current) {
            set(QStringLiteral("khqk"), b);
            set(QStringLiteral("ljqkje"), b);
        } else {
            const QString p = u8(k->p);
            const double due = textNum(col(p + QStringLiteral("yfje")));
            const double paid = textNum(col(p + QStringLiteral("sfje")));
            const QString status = col(p + QStringLiteral("status")), mode = col(p + QStringLiteral("jsfs"));
            // The same two words select the balance in getLjje and the k_type of the party ledger.
            const QString kind = k->party == Party::Supplier ? QStringLiteral("ghs") : QStringLiteral("kh");
            QString before, after;
            // The ledger is asked only for an approved document with mode "1"; the order of the
            // tests spares the query otherwise. The calculation is the fallback, also for an
            // approved document without a ledger row. For one still pending, with a balance of
            // 350, 200 due and 50 paid, khqk becomes 350 and ljqkje 500.
            if (!(isOne(status) && mode == QLatin1String("1") && ownLedgerBalances(djh, kind, partyCode, &before, &after))) {
                before = balanceBefore(b, due, paid, status, mode);
                after = balanceAfter(b, due, paid, status, mode);
            }
            set(QStringLiteral("khqk"), before);
            set(QStringLiteral("ljqkje"), after);
        }
    }
    if (k->party != Party::None) partyVars(report, k->party, partyCode, k->partyNote);
    if (k->yf) set(QStringLiteral("yf"), words(k->yf));
    if (k->sf) set(QStringLiteral("sf"), words(k->sf));

    // Variables the table cannot express: totals over the lines for spxs and kcdb, a title for
    // spbs and spby, and for khjh a djName that tells returned goods, whose number starts with HH,
    // from lent ones.
    if (kindWord == QLatin1String("spxs")) {
        QString sum = getSqlValue(QStringLiteral("select sum(ls_je) as je from jxc_lsxssp where gl_djh=?"), {djh});
        // The sum over no lines is NULL and arrives as empty text; it is counted as 0. The format
        // then fixes two decimals, so 1234.5 is put in words from "1234.50".
        if (sum.isEmpty()) sum = QStringLiteral("0");
        set(QStringLiteral("yf2"), getDxJe(formatFloat(QStringLiteral("#.00"), textNum(sum))));
    } else if (kindWord == QLatin1String("kcdb")) {
        // The transfer's value at the goods' retail price.
        set(QStringLiteral("yf"), getDxJe(getSqlValue(QStringLiteral("select sum(a.db_sl*b.g_sj) as zje from "
                                                                     "jxc_dbsp a,jxc_goods b where a.g_sn=b.g_sn "
                                                                     "and a.gl_djh=?"),
                                                      {djh})));
    } else if (kindWord == QLatin1String("spbs") || kindWord == QLatin1String("spby")) {
        set(QStringLiteral("title"),
            kindWord == QLatin1String("spbs") ? QStringLiteral("商品报损单") : QStringLiteral("商品报溢单"));
    } else if (kindWord == QLatin1String("khjh")) {
        set(QStringLiteral("djName"), djh.startsWith(QLatin1String("HH")) ? QStringLiteral("还货") : QStringLiteral("借货"));
    }
}

} // namespace

// Reads the head from the database. If no row is found the variables are still set, with empty
// texts, so the template shows blanks.
void setPrinVars(report::Report& report, const QString& djh, const QString& kindWord)
{
    const KindVars* k = findKind(kindWord);
    if (!k) return;
    const DataSet head = openQuerySelect(u8(k->headSql), {djh});
    // Tells a column the query does not return from one it does, so that a pair in the table may
    // name a column missing from the head.
    setKindVars(report, k, djh, kindWord, !head.isEmpty(), [&head](const QString& field) {
        return head.isEmpty() || !head.hasField(field) ? QString() : head.text(field);
    });
}

// Takes the head from the caller, so that headSql is not run. The hash has to supply the joined
// names such as ck_name and u_name as well as the head's own columns. Party, balance and line
// totals are still read from the database by code and document number.
void setPrinVars(report::Report& report, const QString& djh, const QString& kindWord, const QVariantHash& head)
{
    const KindVars* k = findKind(kindWord);
    if (!k) return;
    // The head counts as present even when the hash is empty, so amounts are always put in words
    // here.
    setKindVars(report, k, djh, kindWord, true, [&head](const QString& field) {
        // The keys of the hash must be in small letters: "ck_name" is found, "CK_NAME" is not. A
        // missing key or a null value gives an empty text.
        const QVariant v = head.value(field.toLower());
        return v.isNull() ? QString() : v.toString();
    });
}

} // namespace velko
