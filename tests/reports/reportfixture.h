#pragma once
// Books for the stock-report tests: goods in classes, warehouses, ledger
// rows written with their running values as given, and readers of a
// summary's rows.
#include "../posting/postfixture.h"
#include "fixture.h"
#include "pdftext.h"

#include "core/dataset.h"
#include "core/globals.h"
#include "core/params.h"
#include "platform/grid.h"
#include "platform/gridbands.h"
#include "platform/report_engine.h"

#include <QAbstractButton>
#include <QMap>
#include <QTest>
#include <QWidget>

namespace velko::test {

// The band captions over the shown columns, left to right.
inline QStringList bandCaptions(const velko::Grid* g)
{
    QStringList out;
    for (const velko::GridBandSpan& b : bandSpans(g))
        out << b.caption;
    return out;
}

// The merged first-row ranges an export of the grid's bands should hold
// ("A1:J1"): one per band over two or more shown columns.
inline QStringList bandMerges(const velko::Grid* g)
{
    auto column = [](int i) {
        QString name;
        for (++i; i > 0; i = (i - 1) / 26)
            name.prepend(QChar(u'A' + (i - 1) % 26));
        return name;
    };
    QStringList out;
    int at = 0;
    for (const velko::GridBandSpan& b : bandSpans(g)) {
        const int n = int(b.fields.size());
        if (!b.caption.isEmpty() && n > 1)
            out << column(at) + QStringLiteral("1:") + column(at + n - 1) + QStringLiteral("1");
        at += n;
    }
    return out;
}

// What a click on `print` prints, written to `pdf` and read back page by
// page (kept under VELKO_SCREENSHOT_DIR as `keepAs`).
inline QStringList printedPdfPages(QAbstractButton* print, const QString& pdf, const QString& keepAs)
{
    const velko::report::OutputHook old =
        velko::report::Report::setOutputHook([&](const velko::report::Report& r, velko::report::OutputKind) {
            r.exportPdf(pdf);
            return true;
        });
    QTest::mouseClick(print, Qt::LeftButton);
    velko::report::Report::setOutputHook(old);
    keepPdf(pdf, keepAs);
    return pdfPages(pdf);
}

// The index of the first line that holds `text`, -1 when none does.
inline int lineWith(const QStringList& lines, const QString& text)
{
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].contains(text))
            return i;
    return -1;
}

// The grid as shown, kept under VELKO_SCREENSHOT_DIR for a look by eye.
inline void keepScreenshot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("VELKO_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        w->grab().save(dir + QLatin1Char('/') + name);
}

// A class below the root (gc_pid 1) or below `parentKey`.
inline void addClass(int key, const QString& sn, const QString& name, int parentKey = 1)
{
    execSql("insert into jxc_goodsclass (gc_sn,gc_name,gc_jm,gc_key,gc_pid,gc_cid) values (?,?,'LB',?,?,?)",
            {sn, name, key, parentKey, key});
}

inline void putInClass(const QString& gSn, const QString& gcSn)
{
    execSql("update jxc_goods set gc_sn=? where g_sn=?", {gcSn, gSn});
}

// A ledger row with its running values written as given (no walk).
inline qint64 ledgerRow(const QString& flag, const QString& djh, const QString& date, const QString& gSn,
                        const QString& ckSn, double sl, double je, double kc, double kczje, double zcb = 0)
{
    execSql("insert into jxc_goodslist (gl_flag,gl_djh,gl_kdrq,g_sn,g_name,g_jm,gg_name,ck_sn,gl_sl,gl_je,gl_zje,"
            "gl_dj,gl_zcb,gl_cbj,gl_sqsl,gl_sqje,gl_kc,gl_pjjj,gl_kczje,gl_lr) "
            "select ?,?,?,g_sn,g_name,g_jm,coalesce(gg_name,''),?,?,?,?,?,?,?,0,0,?,?,?,0 from jxc_goods where g_sn=?",
            {flag, djh, date, ckSn, sl, je, je, sl != 0 ? je / sl : 0.0, zcb, sl != 0 ? zcb / sl : 0.0, kc,
             kc != 0 ? kczje / kc : 0.0, kczje, gSn});
    return lastInsertId();
}

// The summary rows as "g_sn opening-qty/value rec-qty/value iss-qty/value
// closing-qty/value", two places, by goods code.
inline QMap<QString, QString> summaryRows(DataSet& ds)
{
    QMap<QString, QString> m;
    auto n = [&](int r, const char* f) { return QString::number(ds.numberAt(r, QLatin1String(f)), 'f', 2); };
    for (int r = 0; r < ds.rowCount(); ++r)
        m[ds.textAt(r, "g_sn")] = n(r, "gl_kc") + '/' + n(r, "gl_kczje") + ' ' + n(r, "rksl") + '/' + n(r, "rkzje") +
                                  ' ' + n(r, "cksl") + '/' + n(r, "ckzje") + ' ' + n(r, "glkc") + '/' +
                                  n(r, "glkczje");
    return m;
}

} // namespace velko::test
