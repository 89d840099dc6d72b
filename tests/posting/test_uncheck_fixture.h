#pragma once
// Shared set-up of the un-approval tests: parameters loaded, hand-off
// globals cleared, placeholder stock rows present, and a snapshot of the
// tables an un-approval must restore.
#include "core/db.h"
#include "core/globals.h"
#include "core/lookups.h"
#include "core/params.h"
#include "fixture.h"
#include "postfixture.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace velko::test {

class UnCheckTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        clearHandOff();
        gCsKc = QStringLiteral("0");
        gCsCgyh = QStringLiteral("0");
        initYhspKcsp();
    }
    void TearDown() override
    {
        clearHandOff();
        BooksTest::TearDown();
    }
    static void clearHandOff()
    {
        gUnChkResult.clear();
        gDlgResult.clear();
        gModiDateMode.clear();
    }

    // Rows of a table in id order, numbers rounded to 6 decimals so that
    // a re-walk's float noise does not count; `skip` lists columns left out;
    // with `nulls` a NULL shows as such, not as 0.
    static QStringList rows(const QString& table, const QSet<QString>& skip = {}, bool nulls = false)
    {
        QSqlQuery q = prepareSql(QStringLiteral("select * from %1 order by id").arg(table));
        execPrepared(q);
        QStringList out;
        while (q.next()) {
            const QSqlRecord rec = q.record();
            QStringList cells;
            for (int i = 0; i < rec.count(); ++i) {
                if (skip.contains(rec.fieldName(i)))
                    continue;
                const QVariant v = q.value(i);
                if (nulls && v.isNull()) {
                    cells << rec.fieldName(i) + QStringLiteral("=NULL");
                    continue;
                }
                bool ok = false;
                const double d = v.toDouble(&ok);
                if (ok && v.typeId() != QMetaType::QString)
                    cells << rec.fieldName(i) + QLatin1Char('=') + QString::number(std::round(d * 1e6) / 1e6, 'g', 15);
                else
                    cells << rec.fieldName(i) + QLatin1Char('=') + v.toString();
            }
            out << cells.join(QLatin1Char(','));
        }
        return out;
    }

    // The state an un-approval must give back.
    struct Snapshot {
        QMap<QString, QStringList> tables;
    };
    static Snapshot snapshot(const QStringList& extra = {})
    {
        static const QStringList money = {
            QStringLiteral("jxc_goodslist"), QStringLiteral("jxc_kcsp"),    QStringLiteral("jxc_ysyfk"),
            QStringLiteral("jxc_ysyfk_dj"),  QStringLiteral("jxc_xjyh"),    QStringLiteral("jxc_fpdjb"),
            QStringLiteral("jxc_yyfy"),      QStringLiteral("jxc_cgsp"),    QStringLiteral("jxc_xssp"),
            QStringLiteral("jxc_khxx"),      QStringLiteral("jxc_ghsxx"),   QStringLiteral("jxc_rklist"),
            QStringLiteral("jxc_kcjs"),
        };
        Snapshot s;
        for (const QString& t : money + extra)
            s.tables[t] = rows(t);
        // The last purchase price and supplier of a goods are history, not stock.
        s.tables[QStringLiteral("jxc_goods")] = rows(QStringLiteral("jxc_goods"), {QStringLiteral("g_scjj"), QStringLiteral("ghs_sn")});
        return s;
    }
    static void expectSame(const Snapshot& before, const Snapshot& after)
    {
        for (auto it = before.tables.constBegin(); it != before.tables.constEnd(); ++it) {
            SCOPED_TRACE(it.key().toStdString());
            const QStringList& a = it.value();
            const QStringList b = after.tables.value(it.key());
            EXPECT_EQ(a.size(), b.size());
            for (int i = 0; i < std::min(a.size(), b.size()); ++i)
                EXPECT_EQ(a[i].toStdString(), b[i].toStdString()) << "row " << i;
        }
    }
    static int logRows() { return int(getSqlNumber(QStringLiteral("select count(*) from jxc_log"))); }

    // A role holding only `group` positions given as a text of 0/1, and an
    // operator of that role.
    static void addRole(const QString& rSn, const QString& group, const QString& bits)
    {
        const QString none(60, QLatin1Char('0'));
        execSql(QStringLiteral("insert into jxc_role (r_sn,r_name,cggl,xsgl,scjg,scjh,kcgl,wlzk,tjgl,rcgl,qtcz) "
                               "values (?,'角色',?,?,?,?,?,?,?,?,?)"),
                {rSn, none, none, none, none, none, none, none, none, none});
        execSql(QStringLiteral("update jxc_role set %1=? where r_sn=?").arg(group), {bits, rSn});
    }
    static void addOperator(const QString& aSn, const QString& name, const QString& rSn)
    {
        execSql(QStringLiteral("insert into jxc_admin (a_sn,a_name,r_sn,a_pwd,a_jy) values (?,?,?,'',0)"), {aSn, name, rSn});
    }
    static void loginAs(const QString& aSn, const QString& name, const QString& rSn)
    {
        gOperatorSn = aSn;
        gOperatorName = name;
        gRoleSn = rSn;
    }
    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
};

} // namespace velko::test
