#include "posting/prinvars.h"

#include "core/dataset.h"
#include "core/dxje.h"
#include "core/lookups.h"
#include "core/params.h"
#include "platform/formatfloat.h"

namespace velko {

namespace {

struct Vars {
    report::Report& r;
    const DataSet& head;
    void set(const QString& name, const QString& value) { r.setVariable(name, value); }
    // A column of the head row; empty when the head query found no row.
    QString col(const QString& field) const
    {
        if (head.isEmpty() || !head.hasField(field)) return {};
        return head.text(field);
    }
    void fromCol(const QString& name, const QString& field) { set(name, col(field)); }
    // Amount in words of a head column; empty without a head row.
    void words(const QString& name, const QString& field, bool negate = false)
    {
        if (head.isEmpty()) { set(name, QString()); return; }
        const QString t = col(field);
        set(name, getDxJe(negate ? numText(-textNum(t)) : t));
    }
};

void companyVars(report::Report& r, bool full = true)
{
    r.setVariable(QStringLiteral("comName"), gCName);
    r.setVariable(QStringLiteral("comTele"), gCTele);
    if (full) r.setVariable(QStringLiteral("comLxr"), gCLxr);
    if (full) r.setVariable(QStringLiteral("comNote"), gCNote);
    r.setVariable(QStringLiteral("comAddress"), gCAddress);
}

bool isOne(const QString& s)
{
    return s == QLatin1String("1") || s == QLatin1String("True") || s == QLatin1String("-1");
}

bool isZero(const QString& s)
{
    return s == QLatin1String("0") || s == QLatin1String("False");
}

DataSet partyRow(const QString& kind, const QString& code)
{
    return kind == QLatin1String("ghs")
               ? openQuerySelect(QStringLiteral("select * from jxc_ghsxx where ghs_sn=?"), {code})
               : openQuerySelect(QStringLiteral("select * from jxc_khxx where kh_sn=?"), {code});
}

void partyVars(report::Report& r, const DataSet& party, const QString& prefix, bool withNote)
{
    auto v = [&](const QString& f) { return party.isEmpty() ? QString() : party.text(prefix + f); };
    r.setVariable(prefix + QStringLiteral("Name"), v(QStringLiteral("_name")));
    r.setVariable(prefix + QStringLiteral("Lxr"), v(QStringLiteral("_lxr")));
    r.setVariable(prefix + QStringLiteral("Tele"), v(QStringLiteral("_tele")));
    r.setVariable(prefix + QStringLiteral("Address"), v(QStringLiteral("_address")));
    if (withNote) r.setVariable(prefix + QStringLiteral("Note"), v(QStringLiteral("_note")));
}

// khqk and ljqkje of a receipt or sale (cgjh on the supplier, the sales on the customer).
void balanceVars(Vars& v, const QString& partyKind, const QString& partyCol, const QString& dueCol,
                 const QString& paidCol, const QString& statusCol, const QString& modeCol)
{
    const QString b = getLjje(v.col(partyCol), partyKind);
    const double due = textNum(v.col(dueCol)), paid = textNum(v.col(paidCol));
    const QString status = v.col(statusCol), mode = v.col(modeCol);
    v.set(QStringLiteral("khqk"), balanceBefore(b, due, paid, status, mode));
    v.set(QStringLiteral("ljqkje"), balanceAfter(b, due, paid, status, mode));
}

const QString kHeadCond = QStringLiteral(" where a.ck_sn=b.ck_sn and a.u_sn=c.u_sn and a.gl_djh=?");

} // namespace

QString balanceBefore(const QString& balance, double due, double paid, const QString& status, const QString& mode)
{
    if (isOne(status) && mode == QLatin1String("1"))
        return numText(textNum(balance) - due + paid);
    return balance;
}

QString balanceAfter(const QString& balance, double due, double paid, const QString& status, const QString& mode)
{
    if (isZero(status) && mode == QLatin1String("1"))
        return numText(textNum(balance) + due - paid);
    return balance;
}

void setPrinVars(report::Report& report, const QString& djh, const QString& kindWord)
{
    const QString& k = kindWord;
    auto S = [](const char* s) { return QString::fromUtf8(s); };

    if (k == QLatin1String("cgjh") || k == QLatin1String("cgth") || k == QLatin1String("cgd")) {
        const QString table = k == QLatin1String("cgjh") ? S("jxc_jhd") : k == QLatin1String("cgth") ? S("jxc_thd") : S("jxc_cgd");
        const QString extra = k == QLatin1String("cgd") ? S(",c.u_tele") : QString();
        const DataSet head = openQuerySelect(S("select a.*,b.ck_name,c.u_name") + extra + S(" from ") + table
                                                 + S(" a,jxc_ckxx b,jxc_user c") + kHeadCond,
                                             {djh});
        report.clearVariables();
        report.setVariable(S("djh"), djh);
        Vars v{report, head};
        companyVars(report);
        v.fromCol(S("ckName"), S("ck_name"));
        if (k == QLatin1String("cgth")) {
            v.fromCol(S("jhDate"), S("th_thrq"));
            v.fromCol(S("uName"), S("u_name"));
            v.fromCol(S("Kmmc"), S("th_kmmc"));
            v.fromCol(S("Note"), S("th_note"));
            v.fromCol(S("checker"), S("th_checker"));
            v.fromCol(S("chkrq"), S("th_chkrq"));
            partyVars(report, partyRow(S("ghs"), v.col(S("ghs_sn"))), S("ghs"), false);
            v.words(S("yf"), S("th_yfje"));
            v.words(S("sf"), S("th_sfje"));
            return;
        }
        v.fromCol(S("jhDate"), S("j_jhrq"));
        v.fromCol(S("uName"), S("u_name"));
        if (k == QLatin1String("cgd")) v.fromCol(S("uTele"), S("u_tele"));
        v.fromCol(S("Kmmc"), S("j_kmmc"));
        v.fromCol(S("Note"), S("j_note"));
        if (k == QLatin1String("cgjh")) {
            v.fromCol(S("gldjh2"), S("gl_djh2"));
            v.fromCol(S("yunfei"), S("j_yf"));
            v.fromCol(S("baozfei"), S("j_bzf"));
            v.fromCol(S("fpno"), S("j_fpno"));
        }
        v.fromCol(S("checker"), S("j_checker"));
        v.fromCol(S("chkrq"), S("j_chkrq"));
        if (k == QLatin1String("cgjh")) v.fromCol(S("xxyh"), S("j_yhje"));
        v.fromCol(S("xxyf"), S("j_yfje"));
        v.fromCol(S("xxsf"), S("j_sfje"));
        v.fromCol(S("aName"), S("a_name"));
        if (k == QLatin1String("cgjh")) {
            balanceVars(v, S("ghs"), S("ghs_sn"), S("j_yfje"), S("j_sfje"), S("j_status"), S("j_jsfs"));
        } else {
            v.fromCol(S("gldjh2"), S("gl_djh2"));
            v.fromCol(S("ghsBh"), S("ghs_sn"));
        }
        partyVars(report, partyRow(S("ghs"), v.col(S("ghs_sn"))), S("ghs"), false);
        v.words(S("yf"), S("j_yfje"));
        v.words(S("sf"), S("j_sfje"));
        return;
    }

    if (k == QLatin1String("spxs") || k == QLatin1String("xshh") || k == QLatin1String("spdd")) {
        const QString table = k == QLatin1String("spxs") ? S("jxc_lsxsd") : k == QLatin1String("xshh") ? S("jxc_xshhd") : S("jxc_xsd");
        const DataSet head = openQuerySelect(S("select a.*,b.ck_name,c.u_name from ") + table
                                                 + S(" a,jxc_ckxx b,jxc_user c") + kHeadCond,
                                             {djh});
        report.clearVariables();
        report.setVariable(S("djh"), djh);
        Vars v{report, head};
        companyVars(report);
        v.fromCol(S("ckName"), S("ck_name"));
        v.fromCol(S("jhDate"), S("ls_xsrq"));
        v.fromCol(S("Note"), S("ls_note"));
        if (k != QLatin1String("spdd")) v.fromCol(S("gldjh2"), S("gl_djh2"));
        if (k == QLatin1String("spxs")) {
            v.fromCol(S("yunfei"), S("ls_yf"));
            v.fromCol(S("baozfei"), S("ls_bzf"));
            v.fromCol(S("fpje"), S("ls_fpje"));
            v.fromCol(S("fpno"), S("ls_fpno"));
        }
        if (k == QLatin1String("xshh")) v.fromCol(S("uName"), S("u_name"));
        v.fromCol(S("checker"), S("ls_checker"));
        v.fromCol(S("chkrq"), S("ls_chkrq"));
        if (k != QLatin1String("xshh")) {
            v.fromCol(S("uName"), S("u_name"));
            v.fromCol(S("Kmmc"), S("ls_kmmc"));
        }
        if (k == QLatin1String("spxs")) v.fromCol(S("xxyh"), S("ls_yhje"));
        v.fromCol(S("xxyf"), S("ls_yfje"));
        v.fromCol(S("xxsf"), S("ls_sfje"));
        v.fromCol(S("aName"), S("a_name"));
        if (k == QLatin1String("spdd")) {
            v.fromCol(S("gldjh2"), S("gl_djh2"));
            const QString b = getLjje(v.col(S("kh_sn")), S("kh"));
            v.set(S("khqk"), b);
            v.set(S("ljqkje"), b);
        } else {
            balanceVars(v, S("kh"), S("kh_sn"), S("ls_yfje"), S("ls_sfje"), S("ls_status"), S("ls_jsfs"));
        }
        partyVars(report, partyRow(S("kh"), v.col(S("kh_sn"))), S("kh"), true);
        v.words(S("yf"), S("ls_yfje"));
        if (k == QLatin1String("spxs")) {
            QString sum = getSqlValue(S("select sum(ls_je) as je from jxc_lsxssp where gl_djh=?"), {djh});
            if (sum.isEmpty()) sum = S("0");
            v.set(S("yf2"), getDxJe(formatFloat(S("#.00"), textNum(sum))));
        }
        v.words(S("sf"), S("ls_sfje"));
        return;
    }

    if (k == QLatin1String("xsth")) {
        const DataSet head = openQuerySelect(S("select a.*,b.ck_name,c.u_name from jxc_xsthd a,jxc_ckxx b,jxc_user c")
                                                 + kHeadCond,
                                             {djh});
        report.clearVariables();
        report.setVariable(S("djh"), djh);
        Vars v{report, head};
        companyVars(report);
        v.fromCol(S("ckName"), S("ck_name"));
        v.fromCol(S("jhDate"), S("th_xsrq"));
        v.fromCol(S("Note"), S("th_note"));
        v.fromCol(S("uName"), S("u_name"));
        v.fromCol(S("Kmmc"), S("th_kmmc"));
        v.fromCol(S("checker"), S("th_checker"));
        v.fromCol(S("chkrq"), S("th_chkrq"));
        balanceVars(v, S("kh"), S("kh_sn"), S("th_yfje"), S("th_sfje"), S("th_status"), S("th_jsfs"));
        partyVars(report, partyRow(S("kh"), v.col(S("kh_sn"))), S("kh"), false);
        v.words(S("yf"), S("th_yfje"), true);
        v.words(S("sf"), S("th_sfje"), true);
        return;
    }

    if (k == QLatin1String("kcdb")) {
        const DataSet head = openQuerySelect(S("select b.ck_name as dcck,c.ck_name as drck,d.u_name,a.* from "
                                               "jxc_kcdbd a,jxc_ckxx b,jxc_ckxx c,jxc_user d where a.ck_out=b.ck_sn "
                                               "and a.ck_in=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=?"),
                                             {djh});
        Vars v{report, head};
        report.setVariable(S("djh"), djh);
        v.set(S("yf"), getDxJe(getSqlValue(S("select sum(a.db_sl*b.g_sj) as zje from jxc_dbsp a,jxc_goods b "
                                             "where a.g_sn=b.g_sn and a.gl_djh=?"),
                                           {djh})));
        v.fromCol(S("jhDate"), S("db_dbrq"));
        v.fromCol(S("uName"), S("u_name"));
        v.fromCol(S("ckOut"), S("dcck"));
        v.fromCol(S("ckIn"), S("drck"));
        v.fromCol(S("Note"), S("db_note"));
        companyVars(report);
        return;
    }

    if (k == QLatin1String("spcf") || k == QLatin1String("spkb")) {
        const bool cf = k == QLatin1String("spcf");
        const QString p = cf ? S("cf") : S("kb");
        const DataSet head = openQuerySelect(
            S("select a.*,b.g_name,b.g_jm,c.ck_name,b.dw_name,b.gg_name,b.color_name,a.") + p + S("_cbj*a.") + p
                + S("_sl as zje,d.u_name,b.g_sccs from jxc_") + p + S("d a,jxc_goods b,jxc_ckxx c,jxc_user d "
                  "where a.g_sn=b.g_sn and a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and a.gl_djh=? order by a.id desc"),
            {djh});
        Vars v{report, head};
        report.setVariable(S("djh"), djh);
        companyVars(report);
        v.fromCol(S("jhDate"), p + (cf ? S("_cfrq") : S("_kbrq")));
        v.fromCol(S("aName"), S("a_name"));
        v.fromCol(S("ckName"), S("ck_name"));
        v.fromCol(S("uName"), S("u_name"));
        v.fromCol(S("gName"), S("g_name"));
        v.fromCol(S("gSn"), S("g_sn"));
        v.fromCol(S("dwName"), S("dw_name"));
        v.fromCol(S("ggName"), S("gg_name"));
        v.fromCol(S("colorName"), S("color_name"));
        v.fromCol(S("cfCbj"), p + S("_cbj"));
        v.fromCol(S("cfSl"), p + S("_sl"));
        v.fromCol(S("cfZje"), S("zje"));
        v.fromCol(S("cfNote"), p + S("_note"));
        return;
    }

    if (k == QLatin1String("spbs") || k == QLatin1String("spby")) {
        const bool bs = k == QLatin1String("spbs");
        const QString p = bs ? S("bs") : S("by");
        const DataSet head = openQuerySelect(S("select a.") + p + S("_") + p + S("rq as rq,a.") + p
                                                 + S("_note as dnote,a.a_name,b.ck_name,c.u_name from jxc_") + p
                                                 + S("d a,jxc_ckxx b,jxc_user c where a.ck_sn=b.ck_sn and "
                                                     "a.u_sn=c.u_sn and a.gl_djh=?"),
                                             {djh});
        Vars v{report, head};
        report.setVariable(S("djh"), djh);
        v.set(S("title"), bs ? S("商品报损单") : S("商品报溢单"));
        v.fromCol(S("jhDate"), S("rq"));
        v.fromCol(S("aName"), S("a_name"));
        v.fromCol(S("ckName"), S("ck_name"));
        v.fromCol(S("uName"), S("u_name"));
        v.fromCol(S("dNote"), S("dnote"));
        companyVars(report);
        return;
    }

    if (k == QLatin1String("kcpd")) {
        const DataSet head = openQuerySelect(S("select a.*,b.ck_name from jxc_kcpd a,jxc_ckxx b where "
                                               "a.ck_sn=b.ck_sn and a.gl_djh=?"),
                                             {djh});
        Vars v{report, head};
        report.setVariable(S("djh"), djh);
        v.fromCol(S("ckName"), S("ck_name"));
        v.fromCol(S("jhDate"), S("pd_rq"));
        v.fromCol(S("Note"), S("pd_note"));
        companyVars(report);
        return;
    }

    if (k == QLatin1String("khjh")) {
        const DataSet head = openQuerySelect(S("select a.*,b.ck_name as ckname,c.u_name,d.* from jxc_khjh a,"
                                               "jxc_ckxx b,jxc_user c,jxc_khxx d where a.ck_sn=b.ck_sn and "
                                               "a.u_sn=c.u_sn and a.kh_sn=d.kh_sn and a.gl_djh=?"),
                                             {djh});
        report.clearVariables();
        report.setVariable(S("djh"), djh);
        Vars v{report, head};
        companyVars(report);
        v.set(S("djName"), djh.startsWith(QLatin1String("HH")) ? S("还货") : S("借货"));
        v.fromCol(S("ckName"), S("ckname"));
        v.fromCol(S("jhDate"), S("jh_rq"));
        v.fromCol(S("Note"), S("jh_note"));
        v.fromCol(S("uName"), S("u_name"));
        v.fromCol(S("khName"), S("kh_name"));
        v.fromCol(S("khLxr"), S("kh_lxr"));
        v.fromCol(S("khTele"), S("kh_tele"));
        v.fromCol(S("khAddress"), S("kh_address"));
        return;
    }

    if (k == QLatin1String("SC") || k == QLatin1String("LY")) {
        const bool sc = k == QLatin1String("SC");
        const QString p = sc ? S("sc") : S("ly");
        const DataSet head = openQuerySelect(S("select a.*,b.ck_name,c.de_name,d.u_name from ")
                                                 + (sc ? S("jxc_scrkd") : S("jxc_bmlyd"))
                                                 + S(" a,jxc_ckxx b,jxc_dept c,jxc_user d where a.ck_sn=b.ck_sn and "
                                                     "a.de_sn=c.de_sn and a.u_sn=d.u_sn and a.gl_djh=?"),
                                             {djh});
        Vars v{report, head};
        report.setVariable(S("djh"), djh);
        companyVars(report, !sc);
        v.fromCol(S("ckName"), S("ck_name"));
        v.fromCol(S("uName"), S("u_name"));
        v.fromCol(S("jhDate"), p + S("_rq"));
        v.fromCol(S("deName"), S("de_name"));
        v.fromCol(S("checker"), p + S("_checker"));
        v.fromCol(S("chkrq"), p + S("_chkrq"));
        v.fromCol(S("Note"), p + S("_note"));
        return;
    }
}

} // namespace velko
