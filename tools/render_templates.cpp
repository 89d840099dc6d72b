// Renders every report template to PDF with sample data.
//   render_templates <output folder> [template folder]
// Without a template folder the built-in templates are used.
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <cstdio>

using namespace velko::report;

namespace {

// The number prefix of the documents a template prints, so that each print
// shows a number of its own kind. The first matching start of the file name.
QString docPrefix(const QString& name)
{
    // The order of the entries has no effect: the loop below keeps the longest start that fits.
    // "xsdjcx.fr3" fits both "xsd" (XD) and "xsdjcx" (XS) and gets XS. A new entry only has to be
    // a start that is not in the list yet.
    static const QList<QPair<QString, QString>> prefixes = {
        {"cgjh", "CJ"}, {"rktjb", "CJ"}, {"jthcx", "CJ"}, {"jthmx", "CJ"}, {"cgth", "CT"}, {"thtjb", "CT"},
        {"cgd", "CD"}, {"spxs", "XS"}, {"posxsd", "XS"}, {"cktjb", "XS"}, {"xsdjcx", "XS"}, {"fh", "XS"},
        {"xsml", "XS"}, {"ywy", "XS"}, {"xsth", "XT"}, {"tktjb", "XT"}, {"xshh", "XH"}, {"xsd", "XD"},
        {"kcdb", "DB"}, {"bsby", "BS"}, {"kcpd", "PD"}, {"cfd", "CF"}, {"kbd", "KB"}, {"khjh", "JH"},
        {"scrk", "SC"}, {"sctk", "ST"}, {"bmly", "LY"}, {"bmth", "LT"}, {"bmbf", "LF"}, {"cpjgd", "JG"},
        {"wfjgd", "WF"}, {"shdzd", "CJ"}, {"ysyfysk", "YS"}, {"ysk", "SK"}, {"ysyfskd", "SK"},
        {"yskdj", "YS"}, {"ysyfyfk", "YF"}, {"yfkdj", "YF"}, {"yfk", "FK"}, {"ysyffkd", "FK"},
        {"xjyh", "XJ"}, {"fy", "FY"},
    };
    // Longer starts first, so that "ysyfysk" is not read as "ysk".
    QString best;
    int bestLen = 0;
    for (const auto& [start, prefix] : prefixes)
        if (name.startsWith(start) && start.size() > bestLen) {
            best = prefix;
            bestLen = int(start.size());
        }
    // A name that fits no start still gets a number: "txm.fr3" prints DJ.
    return best.isEmpty() ? QStringLiteral("DJ") : best;
}

QString number(const QString& prefix, int serial)
{
    // Prefix, a fixed date part and the serial padded to five digits: number("XS", 12) gives
    // "XS26121500012".
    return prefix + QStringLiteral("261215") + QStringLiteral("%1").arg(serial, 5, 10, QLatin1Char('0'));
}

// Every third row has a half, so that decimals show too: rows 0 to 3 give 2.5, 4, 6 and 8.5. With
// prices of 12.5 and 25 the first two amounts are 31.25 and 100.
double qtyOf(int row) { return 2.0 * (row + 1) + (row % 3 == 0 ? 0.5 : 0); }
double priceOf(int row) { return 12.5 * (row + 1); }

// Sample values that agree with each other: amount = quantity x price.
QVariant sampleValue(const QString& field, int row, const QString& prefix)
{
    // Field names are compared in lower case, whatever the template's spelling. The tests run from
    // exact names to endings, and the first that fits wins, so a special case must stand above the
    // ending that would also catch it: "kc_sl" above "_sl", "pd_zje" above "je".
    const QString f = field.toLower();
    static const QStringList names = {QStringLiteral("不锈钢保温杯 500ml"), QStringLiteral("A4复印纸 70g"),
                                      QStringLiteral("得力中性笔 0.5mm 黑色"), QStringLiteral("无线鼠标 M220"),
                                      QStringLiteral("LED台灯 护眼款"), QStringLiteral("收纳箱 大号")};
    const double q = qtyOf(row), p = priceOf(row);
    if (f == QLatin1String("g_name")) return names.at(row % names.size());
    if (f == QLatin1String("g_sn")) return QStringLiteral("1000%1").arg(row + 21, 2, 10, QLatin1Char('0'));
    if (f == QLatin1String("gg_name")) return QStringLiteral("标准");
    if (f == QLatin1String("dw_name")) return row % 2 ? QStringLiteral("箱") : QStringLiteral("个");
    if (f == QLatin1String("color_name")) return QStringLiteral("白色");
    if (f == QLatin1String("ck_name")) return QStringLiteral("总仓");
    if (f == QLatin1String("g_sccs")) return QStringLiteral("宁波华宇制造");
    if (f == QLatin1String("company")) return QStringLiteral("维克商贸");
    // Thirteen digits, of which only the last but one follows the row: row 3 gives 6901234567832.
    // From row 10 on the codes repeat.
    if (f == QLatin1String("g_sptm") || f == QLatin1String("tm_code"))
        return QStringLiteral("69012345678%1").arg(row % 10) + QStringLiteral("2");
    if (f == QLatin1String("gl_djh")) return number(prefix, 12);
    // A stocktake: book quantity, counted quantity and their difference.
    if (f == QLatin1String("kc_sl")) return q + (row % 2 ? 1 : 0);
    // Odd rows are one short, even rows agree. In row 1 "kc_sl" is 5 against a quantity of 4, so
    // the difference is -1 and its value, at a price of 25, is -25.
    if (f == QLatin1String("cysl")) return row % 2 ? -1.0 : 0.0;
    if (f == QLatin1String("pd_zje")) return row % 2 ? -p : 0.0;
    if (f.endsWith(QLatin1String("hhsl"))) return row % 2 ? q : 0.0;
    if (f.endsWith(QLatin1String("_sl")) || f == QLatin1String("sl")) return q;
    if (f.endsWith(QLatin1String("lsj"))) return p * 1.2;
    if (f.endsWith(QLatin1String("dj")) || f == QLatin1String("sj") || f.endsWith(QLatin1String("_sj"))
        || f.endsWith(QLatin1String("cbj")))
        return p;
    if (f.endsWith(QLatin1String("je"))) return q * p;
    // Only the second row has a remark, so the print shows both a filled and an empty cell.
    if (f.endsWith(QLatin1String("bz")) || f.contains(QLatin1String("note"))) return row == 1 ? QStringLiteral("加急") : QString();
    // A field that none of the tests knows prints its own name, which makes it easy to find in the
    // PDF.
    return QStringLiteral("%1").arg(field);
}

ReportTable sampleFor(const QSet<QString>& fields, int rows, const QString& prefix)
{
    QStringList names(fields.begin(), fields.end());
    // A QSet has no fixed order, so the names are sorted to give the same columns in each run. The
    // rows below are filled by walking the same list, which keeps every value under its column.
    names.sort();
    ReportTable t(names);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (const QString& f : names) row << sampleValue(f, r, prefix);
        t.addRow(row);
    }
    return t;
}

// The rows of a window's grid, with the footer the grid shows.
ReportTable sampleList(const QString& prefix, int rows)
{
    ReportTable t({QStringLiteral("gl_djh"), QStringLiteral("rq"), QStringLiteral("name"), QStringLiteral("g_name"),
                   QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("note")},
                  {QStringLiteral("单据编号"), QStringLiteral("日期"), QStringLiteral("往来单位"),
                   QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("备注")});
    // Totals are summed along with the rows, so the footer agrees with the lines above it: 8 rows
    // give 108 and 4275.00.
    double sl = 0, je = 0;
    for (int r = 0; r < rows; ++r) {
        const double q = 3.0 * (r + 1), a = 118.75 * (r + 1);
        sl += q;
        je += a;
        t.addRow({number(prefix, r + 1), QStringLiteral("2026-12-%1").arg(1 + r % 15, 2, 10, QLatin1Char('0')),
                  QStringLiteral("宁波华宇制造有限公司"), sampleValue(QStringLiteral("g_name"), r, prefix), q, a,
                  r % 5 == 0 ? QStringLiteral("月结") : QString()});
    }
    // One entry for each of the seven columns, in their order, empty where nothing is totalled.
    // The amount is written with two decimals because the default form keeps six digits only and
    // would cut 122906.25, the total of 45 rows.
    t.setFooters({QStringLiteral("合计：%1").arg(rows), QString(), QString(), QString(), QString::number(sl),
                  QString::number(je, 'f', 2), QString()});
    return t;
}

void sampleVariables(Report& r, const QString& djh)
{
    // Some of these values belong together and should be changed together: 3200 (khqk) + 1260.5
    // (xxyf) - 1000 (xxsf) = 3460.5 (ljqkje), 88 x 5 = 440 for the cf values, and yf, yf2 and sf
    // spell 1260.5 and 1000 in words.
    const QMap<QString, QString> v = {
        {"comName", "维克商贸有限公司"}, {"comTele", "0574-88886666"}, {"comLxr", "王经理"},
        {"comNote", "诚信经营"}, {"comAddress", "浙江省宁波市鄞州区天童南路 588 号"},
        {"ckName", "总仓"}, {"jhDate", "2026-12-15"}, {"uName", "李明"},
        {"uTele", "13800001111"}, {"Kmmc", "现金"}, {"Note", "月底前付清"}, {"gldjh2", ""},
        {"yunfei", "20"}, {"baozfei", "0"}, {"fpno", "No.0012345"}, {"checker", "admin"},
        {"chkrq", "2026-12-15"}, {"xxyh", "10"}, {"xxyf", "1260.5"}, {"xxsf", "1000"}, {"aName", "admin"},
        {"khqk", "3200"}, {"ljqkje", "3460.5"}, {"ghsName", "宁波华宇制造有限公司"}, {"ghsLxr", "陈工"},
        {"ghsTele", "0574-87654321"}, {"ghsAddress", "宁波市北仑区新碶街道"}, {"ghsBh", "100002"},
        {"khName", "杭州百联超市"}, {"khLxr", "赵女士"}, {"khTele", "0571-81234567"},
        {"khAddress", "杭州市西湖区文三路 90 号"}, {"khNote", ""}, {"yf", "壹仟贰佰陆拾元伍角"},
        {"yf2", "壹仟贰佰陆拾元伍角"}, {"sf", "壹仟元整"}, {"fpje", "0"}, {"ckOut", "总仓"}, {"ckIn", "门店仓"},
        {"title", ""}, {"dNote", "运输破损"}, {"djName", "借货"}, {"deName", "生产一部"}, {"gName", "礼品套装"},
        {"gSn", "100099"}, {"dwName", "套"}, {"ggName", "标准"}, {"colorName", "红色"}, {"cfCbj", "88"},
        {"cfSl", "5"}, {"cfZje", "440"}, {"cfNote", ""}, {"date1", "2026-12-01"}, {"date2", "2026-12-15"},
        {"bTitle", ""}, {"sTitle", "POS销售单"}, {"hybh", "VIP0008"}, {"hyname", "张三"}, {"hyye", "150"},
        {"hyjf", "320"}, {"hymobile", "13912345678"},
    };
    for (auto it = v.begin(); it != v.end(); ++it) r.setVariable(it.key(), it.value());
    r.setVariable(QStringLiteral("djh"), djh);
}

} // namespace

int main(int argc, char** argv)
{
    // Made before the arguments are counted, since Qt takes its own options, such as -platform,
    // out of argc and argv.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_templates <output folder> [template folder]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString src = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(":/report");
    QDir().mkpath(out);
    const QStringList files = QDir(src).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    // Finds the table and field at the start of a bracket, with or without SUM: "[SUM(a.b)]" and
    // "[a.b]" both give a and b. A second field later in the same bracket is not found.
    const QRegularExpression fieldRe(QStringLiteral("\\[(?:SUM\\()?([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)"));
    int failed = 0;
    for (const QString& name : files) {
        // Caught for each template, so one that fails with a ReportError is counted and the rest
        // are still rendered.
        try {
            Report r;
            r.loadFromFile(src + QLatin1Char('/') + name);
            const QString prefix = docPrefix(name);
            sampleVariables(r, number(prefix, 12));
            QMap<QString, QSet<QString>> fields;
            bool autoBand = false;
            for (const ReportBand& b : r.reportTemplate().bands) {
                if (b.autoColumns) autoBand = true;
                // The bare lookup is meant: operator[] makes an empty entry, so a band whose
                // objects name no field still gets a table with rows.
                if (!b.dataset.isEmpty()) fields[b.dataset];
                for (const ReportObject& o : b.objects) {
                    auto it = fieldRe.globalMatch(o.text);
                    while (it.hasNext()) {
                        const auto m = it.next();
                        fields[m.captured(1)].insert(m.captured(2));
                    }
                }
            }
            QVector<ReportTable> tables;
            // setDataSet() is given the address of a table inside this vector. Without the room
            // reserved, a later append could move the tables and leave the report with dangling
            // pointers. At most one table per dataset is added, or a single list.
            tables.reserve(fields.size() + 1);
            if (autoBand) {
                // A document whose window hands its own lines has a few; a list has pages.
                const bool document = r.reportTemplate().pageWidth < 250 && r.reportTemplate().pageHeight < 200;
                // All bands with automatic columns share this one list; the fields gathered above
                // are not used for it.
                tables << sampleList(prefix, document ? 8 : 45);
                for (const ReportBand& b : r.reportTemplate().bands)
                    if (b.autoColumns) r.setDataSet(b.dataset, &tables.last());
            } else {
                // These two templates get 14 rows of data where the others get 6.
                const bool labels = name == QLatin1String("txm.fr3") || name == QLatin1String("goodsprice.fr3");
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    tables << sampleFor(it.value(), labels ? 14 : 6, prefix);
                    r.setDataSet(it.key(), &tables.last());
                }
            }
            const QString pdf = out + QLatin1Char('/') + QString(name).replace(QStringLiteral(".fr3"), QStringLiteral(".pdf"));
            r.exportPdf(pdf);
        } catch (const ReportError& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(e.message()));
            ++failed;
        }
    }
    std::printf("%d templates rendered, %d failed\n", int(files.size()) - failed, failed);
    // A script can tell the outcomes apart: 0 when nothing failed, also when the folder holds no
    // template, 1 when at least one did, and 2 above for a missing output folder argument.
    return failed ? 1 : 0;
}
