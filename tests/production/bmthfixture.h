#pragma once
// Department returns on the production book: approved requisitions of the
// main warehouse written as the requisition's approval leaves them (lines
// pointing at themselves), in the goods' unit or a unit of a factor.
#include "scrkfixture.h"

#include "production/bmthkind.h"

namespace velko::test {

inline const QString kReq = QStringLiteral("LY26061510001");

struct ReqLine {
    QString gSn;
    double sl, dj, factor = 1, hhsl = 0, qxsl = 0; // hhsl, qxsl in base units
    QString dw = QStringLiteral("个");
};

class BmthTest : public ScrkTest {
protected:
    void SetUp() override
    {
        ScrkTest::SetUp();
        gCsShdj = QStringLiteral("0");
    }
    // An approved requisition of department `de` in the main warehouse; its line ids.
    static QVector<qint64> requisition(const QString& djh, const std::vector<ReqLine>& lines,
                                       const QString& de = QStringLiteral("D01"),
                                       const QString& date = QStringLiteral("2026-06-15 09:00"))
    {
        execSql("insert into jxc_bmlyd (gl_djh,ck_sn,de_sn,u_sn,a_name,ly_rq,ly_zje,ly_note,ly_status,ly_checker,"
                "ly_chkrq,ly_flag) values (?,?,?,'400001',?,?,0,'领料',1,'admin',?,1)",
                {djh, kMainCk, de, gOperatorName, date, date.left(10)});
        QVector<qint64> ids;
        for (const ReqLine& l : lines) {
            execSql("insert into jxc_bmlysp (gl_djh,g_sn,ly_sl,ly_dj,ly_zje,ly_zsl,g_zhxs,ly_hhsl,ly_qxsl,ly_flag,a_name,"
                    "t_ph,gl_djh2,idck,dw_name,g_sptm) values (?,?,?,?,?,?,?,?,?,1,?,'',?,0,?,'')",
                    {djh, l.gSn, l.sl, l.dj, l.sl * l.dj, l.sl * l.factor, l.factor, l.hhsl, l.qxsl, gOperatorName, djh,
                     l.dw});
            ids << lastInsertId();
            execSql("update jxc_bmlysp set id2=id where id=?", {ids.last()});
        }
        return ids;
    }
    // A return entry of department D01 in the main warehouse.
    std::unique_ptr<doc::DocEntry> returnEntry() const
    {
        auto e = std::make_unique<doc::DocEntry>(bmthKind());
        e->header.date = today();
        e->initTab();
        e->header.ckSn = kMainCk;
        e->header.ckName = mainName;
        e->header.uSn = "400001";
        e->header.uName = "张三";
        e->header.partySn = "D01";
        e->header.partyName = "一车间";
        return e;
    }
    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
    static QString rowsOf(const QString& sql, const SqlParams& p = {}) { return queryRows(sql, p); }
};

} // namespace velko::test
