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

QVariant sampleValue(const QString& field, int row)
{
    const QString f = field.toLower();
    const double k = row + 1;
    static const QStringList names = {QStringLiteral("不锈钢保温杯 500ml"), QStringLiteral("A4复印纸 70g"),
                                      QStringLiteral("得力中性笔 0.5mm 黑色"), QStringLiteral("无线鼠标 M220"),
                                      QStringLiteral("LED台灯 护眼款"), QStringLiteral("收纳箱 大号")};
    if (f == QLatin1String("g_name")) return names.at(row % names.size());
    if (f == QLatin1String("g_sn")) return QStringLiteral("1000%1").arg(row + 21, 2, 10, QLatin1Char('0'));
    if (f == QLatin1String("gg_name")) return QStringLiteral("标准");
    if (f == QLatin1String("dw_name")) return row % 2 ? QStringLiteral("箱") : QStringLiteral("个");
    if (f == QLatin1String("color_name")) return QStringLiteral("白色");
    if (f == QLatin1String("ck_name")) return QStringLiteral("总仓");
    if (f == QLatin1String("g_sccs")) return QStringLiteral("宁波华宇制造");
    if (f == QLatin1String("company")) return QStringLiteral("维克商贸");
    if (f == QLatin1String("g_sptm") || f == QLatin1String("tm_code"))
        return QStringLiteral("69012345678%1").arg(row % 10) + QStringLiteral("2");
    if (f == QLatin1String("gl_djh")) return QStringLiteral("XS26121510001");
    if (f.endsWith(QLatin1String("_sl")) || f == QLatin1String("sl") || f == QLatin1String("cysl")
        || f.endsWith(QLatin1String("hhsl")))
        return 2 * k + (row % 3 == 0 ? 0.5 : 0);
    if (f.endsWith(QLatin1String("dj")) || f == QLatin1String("sj") || f.endsWith(QLatin1String("lsj"))
        || f == QLatin1String("g_sj"))
        return 12.5 * k;
    if (f.endsWith(QLatin1String("je")) || f.endsWith(QLatin1String("zje")))
        return 25.0 * k * k;
    if (f.endsWith(QLatin1String("bz")) || f.contains(QLatin1String("note"))) return row == 1 ? QStringLiteral("加急") : QString();
    return QStringLiteral("%1").arg(field);
}

ReportTable sampleFor(const QSet<QString>& fields, int rows)
{
    QStringList names(fields.begin(), fields.end());
    names.sort();
    ReportTable t(names);
    for (int r = 0; r < rows; ++r) {
        QVector<QVariant> row;
        for (const QString& f : names) row << sampleValue(f, r);
        t.addRow(row);
    }
    return t;
}

ReportTable sampleList()
{
    ReportTable t({QStringLiteral("gl_djh"), QStringLiteral("rq"), QStringLiteral("name"), QStringLiteral("g_name"),
                   QStringLiteral("sl"), QStringLiteral("je"), QStringLiteral("note")},
                  {QStringLiteral("单据编号"), QStringLiteral("日期"), QStringLiteral("往来单位"),
                   QStringLiteral("商品名称"), QStringLiteral("数量"), QStringLiteral("金额"), QStringLiteral("备注")});
    for (int r = 0; r < 45; ++r)
        t.addRow({QStringLiteral("CJ2612%1100%2").arg(10 + r % 18).arg(r + 1, 2, 10, QLatin1Char('0')),
                  QStringLiteral("2026-12-%1").arg(1 + r % 28, 2, 10, QLatin1Char('0')),
                  QStringLiteral("宁波华宇制造有限公司"), sampleValue(QStringLiteral("g_name"), r), 3.0 * (r + 1),
                  118.75 * (r + 1), r % 5 == 0 ? QStringLiteral("月结") : QString()});
    return t;
}

void sampleVariables(Report& r)
{
    const QMap<QString, QString> v = {
        {"comName", "维克商贸有限公司"}, {"comTele", "0574-88886666"}, {"comLxr", "王经理"},
        {"comNote", "诚信经营"}, {"comAddress", "浙江省宁波市鄞州区天童南路 588 号"},
        {"djh", "CJ26121510001"}, {"ckName", "总仓"}, {"jhDate", "2026-12-15"}, {"uName", "李明"},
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
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: render_templates <output folder> [template folder]\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    const QString src = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(":/report");
    QDir().mkpath(out);
    const QStringList files = QDir(src).entryList({QStringLiteral("*.fr3")}, QDir::Files, QDir::Name);
    const QRegularExpression fieldRe(QStringLiteral("\\[(?:SUM\\()?([A-Za-z0-9_]+)\\.([A-Za-z0-9_]+)"));
    int failed = 0;
    for (const QString& name : files) {
        try {
            Report r;
            r.loadFromFile(src + QLatin1Char('/') + name);
            sampleVariables(r);
            QMap<QString, QSet<QString>> fields;
            bool autoBand = false;
            for (const ReportBand& b : r.reportTemplate().bands) {
                if (b.autoColumns) autoBand = true;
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
            tables.reserve(fields.size() + 1);
            if (autoBand) {
                tables << sampleList();
                for (const ReportBand& b : r.reportTemplate().bands)
                    if (b.autoColumns) r.setDataSet(b.dataset, &tables.last());
            } else {
                const bool labels = name == QLatin1String("txm.fr3") || name == QLatin1String("goodsprice.fr3");
                for (auto it = fields.begin(); it != fields.end(); ++it) {
                    tables << sampleFor(it.value(), labels ? 14 : 6);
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
    return failed ? 1 : 0;
}
