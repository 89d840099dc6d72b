#pragma once
// Books for the finance tests: customer C and supplier S, an employee, and
// helpers that save and approve vouchers through the services.
#include "../posting/postfixture.h"
#include "core/lookups.h"
#include "core/params.h"
#include "finance/ysyfdj.h"
#include "posting/vouchers.h"
#include "core/safestr.h"

#include <QDate>
#include <vector>

namespace velko::test {

class FinanceTest : public BooksTest {
protected:
    void SetUp() override
    {
        BooksTest::SetUp();
        loadXtcs();
        addCustomer("300001", "客户C");
        addCustomer("300002", "客户D");
        addSupplier("200001", "供货商S");
        addEmployee("400001", "张三");
        addEmployee("400002", "李四");
    }

    static const fin::VoucherKind& kind(fin::VoucherType t) { return fin::voucherKind(t); }

    // Saves a voucher of kind t for party on day (2026-mm-dd) and gives its number.
    static QString save(fin::VoucherType t, const QString& party, const QString& day, double amount,
                        double roundOff = 0, const QString& uSn = QStringLiteral("400001"),
                        const QString& note = QStringLiteral("备注"))
    {
        fin::VoucherInput in;
        in.party = party;
        in.partyName = party;
        in.date = QDate::fromString(day, QStringLiteral("yyyy-MM-dd"));
        in.amount = amount;
        in.roundOff = roundOff;
        in.uSn = uSn;
        in.account = QStringLiteral("现金");
        in.note = note;
        return fin::saveVoucher(kind(t), in);
    }
    static QString saveAndCheck(fin::VoucherType t, const QString& party, const QString& day, double amount,
                                double roundOff = 0, const QString& uSn = QStringLiteral("400001"))
    {
        const QString djh = save(t, party, day, amount, roundOff, uSn);
        EXPECT_TRUE(fin::checkVoucher(kind(t), djh)) << djh.toStdString();
        return djh;
    }

    // A customer ledger row of a sale (XS) or supplier row of a receipt (CJ), re-chained.
    static void ledgerRow(const QString& type, const QString& djlx, const QString& djh, const QString& party,
                          const QString& when, double due, double paid, const QString& uSn = QStringLiteral("400001"))
    {
        execSql("insert into jxc_ysyfk (gl_djh,k_rq,k_fkfs,k_yfje,k_sfje,k_qcje,k_yhje,k_ljje,k_flag,k_type,k_djlx,"
                "k_djtxt,k_note,u_sn,a_name,k_ghskh) values (?,?,'现金',?,?,0,0,0,1,?,?,'商品销售','',?,'admin',?)",
                {djh, when, due, paid, type, djlx, uSn, party});
        updateLjje(party, type, when);
    }

    // Running balances of a party in ledger order.
    static std::vector<double> balances(const QString& party, const QString& type = QStringLiteral("kh"))
    {
        std::vector<double> out;
        QSqlQuery q = runSql(mainDb(), "select k_ljje from jxc_ysyfk where k_ghskh=? and k_type=? order by k_rq,id",
                             {party, type});
        while (q.next())
            out.push_back(q.value(0).toDouble());
        return out;
    }

    static QString one(const QString& sql, const SqlParams& p = {}) { return getSqlValue(sql, p); }
    static double num(const QString& sql, const SqlParams& p = {}) { return getSqlNumber(sql, p); }
};

} // namespace velko::test
