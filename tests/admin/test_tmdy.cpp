// Barcode labels: the queue, its window and the labels printed.
#include "admin/tmdy.h"
#include "qtprint.h"
#include "core/db.h"
#include "fixture.h"
#include "barcodereader.h"
#include "pdftext.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/report_designer.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <map>

using namespace velko;

// Readable failures.

namespace {

class TmdyTest : public test::BooksTest {
protected:
    void SetUp() override
    {
        test::BooksTest::SetUp();
        report::installReportTemplates();
        execSql(QStringLiteral("delete from jxc_tm"));
        for (const auto& [sn, name, code] : {std::tuple{"A", "甲商品", "690001"}, {"B", "乙商品", "690001"},
                                             {"C", "丙商品", ""}, {"D", "丁商品", ""}, {"E", "戊商品", "690005"}})
            execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,g_sj,g_jy,gc_sn,g_kc) "
                                   "values (?,?,?,?,12.5,0,'100001',0)"),
                    {sn, name, QString::fromLatin1(sn).toLower(), code});
        m_oldModal = setModalHandler([this](QDialog& d) {
            d.show();
            opened << d.objectName();
            if (onDialog)
                onDialog(d);
            d.hide();
            return d.result();
        });
        m_oldHook = report::Report::setOutputHook([this](const report::Report& r, report::OutputKind) {
            printed = r.render();
            ++previews;
            if (!pdfOut.isEmpty())
                r.exportPdf(pdfOut);
            return true;
        });
    }
    void TearDown() override
    {
        report::Report::setOutputHook(m_oldHook);
        setModalHandler(m_oldModal);
        test::BooksTest::TearDown();
    }
    QStringList labelGoods(const report::ReportTable& t)
    {
        QStringList out;
        const int f = t.fieldIndex(QStringLiteral("g_sn"));
        for (int r = 0; r < t.rowCount(); ++r)
            out << t.value(r, f).toString();
        return out;
    }
    int printedBarcodes() const
    {
        int n = 0;
        for (const report::RenderedPage& p : printed.pages)
            for (const report::RenderedItem& i : p.items)
                n += i.object.kind == report::ObjectKind::Barcode ? 1 : 0;
        return n;
    }
    ModalHandler m_oldModal;
    report::OutputHook m_oldHook;
    report::RenderedReport printed;
    int previews = 0;
    QString pdfOut; // the print is also written there when set
    QStringList opened;
    std::function<void(QDialog&)> onDialog;
};

TEST_F(TmdyTest, EachLabelCarriesItsOwnQueuedGoods)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> queue;
        QStringList labels;
    } cases[] = {
        {"quantities 3 and 0", {{"A", 3}, {"E", 0}}, {"A", "A", "A"}},
        {"a shared barcode and none at all", {{"A", 2}, {"B", 1}, {"C", 1}}, {"A", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from jxc_tm"));
        for (const auto& [sn, n] : c.queue)
            queueGoods(QString::fromLatin1(sn), n);
        EXPECT_EQ(labelGoods(buildLabelRows()), c.labels);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_txm")), QString::number(c.labels.size()));
        EXPECT_EQ(printLabels(), c.labels.size());
        EXPECT_EQ(printedBarcodes(), c.labels.size());
        // Each label shows its own goods' name.
        const QString text = printed.toText();
        EXPECT_EQ(text.count(QStringLiteral("甲商品")), c.labels.count(QStringLiteral("A")));
        EXPECT_EQ(text.count(QStringLiteral("丁商品")), 0);
    }
    // The queue stays after printing.
    EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_tm")), QStringLiteral("3"));
}

// A barcode that Code 39 cannot carry is named with its goods and the
// characters it cannot carry, before printing, and its goods get no
// label: small letters too, which Code 39 would print as capitals, a code
// that finds no goods. The labels read back with a barcode reader at 200
// and 300 dpi.
TEST_F(TmdyTest, CodesTheBarsCannotCarryAreNamedAndLeftOut)
{
    for (const auto& [sn, name, code] : {std::tuple{"F", "己商品", "甲001"}, {"G", "庚商品", "AB*1"},
                                         {"H", "辛商品", "abc-123"}, {"J", "壬商品", "6901234567892"}})
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,g_sj,g_jy,gc_sn,g_kc) "
                               "values (?,?,'x',?,1,0,'100001',0)"),
                {sn, name, code});
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, int>> queue;
        QStringList named;   // "sn name code chars" the message must hold, in order
        QStringList labels;  // the goods whose labels print
    } cases[] = {
        {"a Chinese code among good ones", {{"F", 1}, {"A", 2}}, {"F 己商品，条码 甲001：", "“甲”"}, {"A", "A"}},
        {"only codes it cannot carry", {{"G", 1}, {"F", 3}}, {"G 庚商品，条码 AB*1：", "“*”", "F 己商品"}, {}},
        {"lower case", {{"H", 1}, {"J", 1}, {"E", 0}}, {"H 辛商品，条码 abc-123：", "“a”、“b”、“c”"}, {"J"}},
        {"codes it carries", {{"J", 2}, {"E", 0}}, {}, {"J", "J"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(QStringLiteral("delete from jxc_tm"));
        for (const auto& [sn, n] : c.queue)
            queueGoods(QString::fromLatin1(sn), n);
        m_prompt.clear();
        previews = 0;
        EXPECT_EQ(printLabels(), c.labels.size());
        EXPECT_EQ(previews, c.labels.isEmpty() ? 0 : 1);
        if (c.named.isEmpty()) {
            EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join("|").toStdString();
        } else {
            ASSERT_EQ(m_prompt.texts().size(), 1);
            const QString msg = m_prompt.lastText();
            EXPECT_TRUE(msg.contains(QStringLiteral("Code 39"))) << msg.toStdString();
            int at = 0;
            for (const QString& part : c.named) {
                const int found = msg.indexOf(part, at);
                EXPECT_GE(found, 0) << part.toStdString() << "\n" << msg.toStdString();
                at = std::max(at, found);
            }
            EXPECT_TRUE(msg.endsWith(c.labels.isEmpty() ? QStringLiteral("没有可以打印的标签。")
                                                        : QStringLiteral("其余商品的标签照常打印。")))
                << msg.toStdString();
        }
        // jxc_txm holds the labels printed, not the ones left out.
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_txm")), QString::number(c.labels.size()));
    }

    // Under the bars what they carry; a reader reads the same.
    execSql(QStringLiteral("update jxc_goods set g_sptm='ABC-123' where g_sn='H'"));
    execSql(QStringLiteral("delete from jxc_tm"));
    queueGoods(QStringLiteral("H"), 1);
    queueGoods(QStringLiteral("J"), 1);
    QTemporaryDir dir;
    pdfOut = dir.filePath(QStringLiteral("labels.pdf"));
    ASSERT_EQ(printLabels(), 2);
    keepPdf(pdfOut, QStringLiteral("velko-labels.pdf"));
    const QString text = pdfPages(pdfOut).join(QString());
    EXPECT_TRUE(text.contains(QStringLiteral("ABC-123"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("6901234567892")));
    for (int dpi : {200, 300})
        EXPECT_EQ(test::decodedCodes(pdfOut, dpi, dir.path()), (QStringList{QStringLiteral("6901234567892"),
                                                                            QStringLiteral("ABC-123")}))
            << dpi << " dpi";
}

// Whatever the label's barcode kind, the bars carry exactly the goods'
// barcode, read at 300 dpi: a code the kind would change (a check digit
// added, zeros put in front, an EAN-8 or an add-on made of it, small
// letters or accents changed) or whose bars do not fit the label with their
// quiet zones at two printer dots a module is named with why and gets no
// label.
TEST_F(TmdyTest, EveryBarcodeKindPrintsTheGoodsOwnCodeOrNamesTheGoods)
{
    const QStringList codes{QStringLiteral("6901234567892"), QStringLiteral("690123456789"), QStringLiteral("1234567"),
                            QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("6901234567891"),
                            QStringLiteral("abc-123"), QStringLiteral("ABC-123"), QStringLiteral("é1"),
                            QStringLiteral("ABCDEFGHIJKLMNOPQRST"), QStringLiteral("甲001"),
                            QStringLiteral("a\x7f" "b"), QString(6, QChar(1))};
    execSql(QStringLiteral("delete from jxc_tm"));
    for (int i = 0; i < codes.size(); ++i) {
        const QString sn = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
        // Written past the program's statements, which drop control characters: books another program wrote.
        QSqlQuery q(mainDb());
        ASSERT_TRUE(q.prepare(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,g_sj,g_jy,gc_sn,g_kc) "
                                             "values (?,?,'k',?,1,0,'100001',0)")));
        for (const QString& v : {sn, QStringLiteral("标签") + sn, codes.at(i)})
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        queueGoods(sn, 1);
    }
    ASSERT_EQ(getSqlValue(QStringLiteral("select g_sptm from jxc_goods where g_sn='K11'")).size(), 3);
    // The codes as the message shows them: a control character by its number.
    QStringList shown = codes;
    shown[11] = QStringLiteral("a[U+007F]b");
    shown[12] = QStringLiteral("[U+0001]").repeated(6);
    // Why each code is refused, by its index in `codes`; the others print.
    const QString chars = QStringLiteral("含有%1条码不能表示的字符");
    const QString del = chars + QStringLiteral("U+007F（控制字符）"), soh = chars + QStringLiteral("U+0001（控制字符）");
    const QString wide = QStringLiteral("条码太长"), digits = QStringLiteral("位数不对");
    const struct {
        const char* symbology;
        const char* name;
        std::map<int, QString> refused;
    } kinds[] = {
        {"code128", "Code 128", {{8, chars + "“é”"}, {9, wide}, {10, chars + "“甲”"}, {11, del}, {12, soh}}},
        {"code39", "Code 39", {{6, chars + "“a”、“b”、“c”"}, {8, chars + "“é”"}, {9, wide}, {10, chars + "“甲”"},
                               {11, chars + "“a”、U+007F（控制字符）、“b”"}, {12, soh}}},
        {"ean13", "EAN-13", {{1, digits}, {2, digits}, {3, digits}, {4, digits},
                             {5, QStringLiteral("校验位不对，EAN-13条码的最后一位应为2")}, {6, chars + "“a”、“b”、“c”、“-”"},
                             {7, chars + "“A”、“B”、“C”、“-”"}, {8, chars + "“é”"}, {9, chars}, {10, chars + "“甲”"},
                             {11, chars + "“a”、U+007F（控制字符）、“b”"}, {12, soh}}},
        {"qr", "QR", {{11, del}, {12, soh}}},
    };
    const QString file = report::reportPath(kLabelTemplate);
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.symbology);
        test::setTemplateBarcodes(file, QString::fromLatin1(k.symbology));
        QTemporaryDir dir;
        pdfOut = dir.filePath(QStringLiteral("labels.pdf"));
        m_prompt.clear();
        QStringList printed;
        for (int i = 0; i < codes.size(); ++i)
            if (!k.refused.count(i))
                printed << codes.at(i);
        EXPECT_EQ(printLabels(), printed.size());
        keepPdf(pdfOut, QStringLiteral("velko-labels-%1.pdf").arg(QString::fromLatin1(k.symbology)));
        printed.sort();
        EXPECT_EQ(test::decodedCodes(pdfOut, 300, dir.path()), printed);
        EXPECT_EQ(getSqlValue(QStringLiteral("select count(*) from jxc_txm")), QString::number(printed.size()));

        if (k.refused.empty()) {
            EXPECT_TRUE(m_prompt.texts().isEmpty()) << m_prompt.texts().join("|").toStdString();
            continue;
        }
        ASSERT_EQ(m_prompt.texts().size(), 1);
        const QString msg = m_prompt.lastText();
        EXPECT_TRUE(msg.startsWith(QStringLiteral("下列商品的条码不能打印成%1条码，不打印它们的标签：").arg(k.name)))
            << msg.toStdString();
        std::map<QString, QString> named;
        for (const auto& [i, why] : k.refused) {
            const QString sn = QStringLiteral("K%1").arg(i, 2, 10, QLatin1Char('0'));
            named[QStringLiteral("%1 标签%1，条码 %2：").arg(sn, shown.at(i))] =
                QString(why).replace(QStringLiteral("%1"), QString::fromLatin1(k.name));
        }
        EXPECT_EQ(test::namedGoodsMismatch(msg, named), QString());
        EXPECT_TRUE(msg.endsWith(QStringLiteral("其余商品的标签照常打印。"))) << msg.toStdString();
    }
}

// The built-in label's Code 39 bars read at 300 dpi whatever their length:
// from the PDF, from the printer's page and on a 300 dpi printer's own
// dots, each code reads as itself, or its goods are named as not fitting
// and get no label. None prints bars a reader cannot read; the codes that
// read at their length before still print.
TEST_F(TmdyTest, Code39LabelsReadAtThreeHundredDpiOrAreNamed)
{
    struct Code { QString code; bool mustPrint; };
    const Code codes[] = {
        {QStringLiteral("7"), true},
        {QStringLiteral("ABC-123"), true},
        {QStringLiteral("12345678901234"), true},
        {QStringLiteral("ABCDEFGHIJKLMN"), true},
        {QStringLiteral("123456789012345"), false},
        {QStringLiteral("ABCDEFGHIJKLMNO"), false},
        {QStringLiteral("ABCDEFGHIJKLMNOP"), false},
        {QStringLiteral("ABCDEFGHIJKLMNOPQ"), false},
    };
    execSql(QStringLiteral("delete from jxc_tm"));
    for (int i = 0; i < int(std::size(codes)); ++i) {
        const QString sn = QStringLiteral("L%1").arg(i);
        execSql(QStringLiteral("insert into jxc_goods (g_sn,g_name,g_jm,g_sptm,g_sj,g_jy,gc_sn,g_kc) "
                               "values (?,?,'l',?,1,0,'100001',0)"),
                {sn, QStringLiteral("标签") + sn, codes[i].code});
        queueGoods(sn, 1);
    }
    QTemporaryDir dir;
    pdfOut = dir.filePath(QStringLiteral("labels.pdf"));
    m_prompt.clear();
    const int labels = printLabels();
    keepPdf(pdfOut, QStringLiteral("velko-labels-code39-lengths.pdf"));

    // The message, if any, names goods whose bars do not fit, with the widths.
    const QString msg = m_prompt.texts().isEmpty() ? QString() : m_prompt.lastText();
    EXPECT_LE(m_prompt.texts().size(), 1);
    QStringList expected;
    std::map<QString, QString> named;
    for (int i = 0; i < int(std::size(codes)); ++i) {
        const QString line = QStringLiteral("L%1 标签L%1，条码 %2：").arg(i).arg(codes[i].code);
        if (msg.contains(line)) {
            EXPECT_FALSE(codes[i].mustPrint) << codes[i].code.toStdString();
            named[line] = QStringLiteral("条码太长，需要");
        } else {
            expected << codes[i].code;
        }
    }
    if (!named.empty()) {
        EXPECT_TRUE(msg.startsWith(QStringLiteral("下列商品的条码不能打印成Code 39条码，不打印它们的标签：")))
            << msg.toStdString();
        EXPECT_EQ(test::namedGoodsMismatch(msg, named), QString());
        EXPECT_TRUE(msg.contains(QStringLiteral("可以在模板中把条码加宽。"))) << msg.toStdString();
    }
    expected.sort();
    EXPECT_EQ(labels, expected.size());
    EXPECT_EQ(test::decodedCodes(pdfOut, 300, dir.path()), expected) << "PDF";

    // The printer's page, as a print from the preview draws it.
    const QString printerPdf = dir.filePath(QStringLiteral("printer.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerPdf);
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter p;
        ASSERT_TRUE(p.begin(&printer));
        report::Report::paintPages(p, printer, printed);
        p.end();
    }
    EXPECT_EQ(test::decodedCodes(printerPdf, 300, dir.path()), expected) << "printer";

    // A 300 dpi printer's own dots.
    QImage page(QSize(2480, 3508), QImage::Format_Grayscale8);
    page.setDotsPerMeterX(11811);
    page.setDotsPerMeterY(11811);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        report::Report::paintPage(p, printed, 0, 300 / 25.4);
    }
    const QString png = dir.filePath(QStringLiteral("dots300.png"));
    ASSERT_TRUE(page.save(png));
    EXPECT_EQ(test::decodedImageCodes({png}), expected) << "300 dpi dots";
}

TEST_F(TmdyTest, WindowQueuesAsksBeforeAddingUpAndPrints)
{
    TF_Tmdy w;
    w.show();
    EXPECT_EQ(w.tsl->value(), 1);
    // Unknown code: said so, nothing queued.
    QTest::keyClicks(w.tgsn, QStringLiteral("ZZ"));
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(m_prompt.lastText(), QStringLiteral("系统中没有所查询的商品，请核对后输入！"));
    w.tgsn->setText(QStringLiteral("A"));
    w.tsl->setValue(3);
    QTest::keyClick(&w, Qt::Key_F4);
    ASSERT_EQ(w.cxGrid1View->rowCount(), 1);
    EXPECT_EQ(w.cxGrid1View->cellValue(0, QStringLiteral("tm_sl")).toDouble(), 3);
    // Again: No keeps it, Yes adds up.
    w.tgsn->setText(QStringLiteral("A"));
    w.tsl->setValue(2);
    m_prompt.answerNo();
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(getSqlNumber(QStringLiteral("select tm_sl from jxc_tm where g_sn='A'")), 3);
    w.tgsn->setText(QStringLiteral("A"));
    m_prompt.answerYes();
    QTest::mouseClick(w.btnAdd, Qt::LeftButton);
    EXPECT_EQ(getSqlNumber(QStringLiteral("select tm_sl from jxc_tm where g_sn='A'")), 5);

    // The picker offers enabled goods with a barcode; picking adds without a question.
    QTest::mouseClick(w.btnSele, Qt::LeftButton);
    ASSERT_TRUE(w.pickerPanel->isVisible());
    EXPECT_EQ(w.cxGrid2View->rowCount(), 3);
    w.tgsn->setText(QStringLiteral("乙"));
    QTest::keyClick(w.tgsn, Qt::Key_End);
    EXPECT_EQ(w.cxGrid2View->rowCount(), 1);
    w.cxGrid2View->setCurrentRow(w.cxGrid2View->sourceRow(0));
    w.tsl->setValue(1);
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    EXPECT_FALSE(w.pickerPanel->isVisible());
    EXPECT_EQ(w.cxGrid1View->rowCount(), 2);

    // 修改 through the dialog: a negative quantity is refused, 0 is taken.
    w.cxGrid1View->setCurrentRow(0);
    onDialog = [&](QDialog& d) {
        auto* m = qobject_cast<TF_Tmdy_Modi*>(&d);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->tsl->value(), 5);
        m->tsl->setValue(-1);
        QTest::mouseClick(m->btnSave, Qt::LeftButton);
        EXPECT_EQ(m_prompt.lastText(), QStringLiteral("数量不能小于0！"));
        m->tsl->setValue(0);
        QTest::keyClick(m, Qt::Key_F5);
    };
    QTest::mouseClick(w.btn_Modi, Qt::LeftButton);
    EXPECT_EQ(getSqlNumber(QStringLiteral("select tm_sl from jxc_tm where g_sn='A'")), 0);

    QTest::mouseClick(w.btn_Prin, Qt::LeftButton);
    EXPECT_EQ(printedBarcodes(), 1);

    m_prompt.answerYes();
    QTest::mouseClick(w.btn_Dele, Qt::LeftButton);
    EXPECT_EQ(w.cxGrid1View->rowCount(), 1);

    // 条码设置 opens the designer on the label template.
    onDialog = [&](QDialog& d) {
        auto* des = qobject_cast<report::TF_ReportDesigner*>(&d);
        ASSERT_NE(des, nullptr);
        EXPECT_TRUE(des->wasRead());
        EXPECT_TRUE(des->path().endsWith(QStringLiteral("report/txm.fr3")));
        EXPECT_TRUE(des->insertableExpressions().contains(QStringLiteral("[frxDBDataset1.g_sptm]")));
    };
    QTest::mouseClick(w.btn_Set, Qt::LeftButton);
    EXPECT_EQ(opened.last(), QStringLiteral("F_ReportDesigner"));
}

TEST_F(TmdyTest, TheGoodsJustQueuedIsTheOneModified)
{
    TF_Tmdy w;
    w.show();
    int modified = 0;
    QString shown;
    onDialog = [&](QDialog& d) {
        auto* m = qobject_cast<TF_Tmdy_Modi*>(&d);
        ASSERT_NE(m, nullptr);
        ++modified;
        shown = m->lsn->text();
        m->tsl->setValue(7);
        QTest::keyClick(m, Qt::Key_F5);
    };
    // Typed and added, then 修改 at once: the dialog opens on that goods.
    for (const char* sn : {"A", "E", "B"}) {
        SCOPED_TRACE(sn);
        w.tgsn->setText(QString::fromLatin1(sn));
        QTest::keyClick(&w, Qt::Key_F4);
        QTest::mouseClick(w.btn_Modi, Qt::LeftButton);
        EXPECT_EQ(shown, QString::fromLatin1(sn));
        EXPECT_EQ(getSqlNumber(QStringLiteral("select tm_sl from jxc_tm where g_sn=?"), {QString::fromLatin1(sn)}), 7);
    }
    // Added up onto a queued goods further up: that row, not the last one.
    w.tgsn->setText(QStringLiteral("A"));
    m_prompt.answerYes();
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::mouseClick(w.btn_Modi, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("A"));
    // Picked in the picker: the picked goods.
    QTest::mouseClick(w.btnSele, Qt::LeftButton);
    w.tgsn->setText(QStringLiteral("690005"));
    QTest::keyClick(w.tgsn, Qt::Key_End);
    ASSERT_EQ(w.cxGrid2View->rowCount(), 1);
    w.cxGrid2View->setCurrentRow(w.cxGrid2View->sourceRow(0));
    QTest::mouseClick(w.btnOK, Qt::LeftButton);
    QTest::mouseClick(w.btn_Modi, Qt::LeftButton);
    EXPECT_EQ(shown, QStringLiteral("E"));
    EXPECT_EQ(modified, 5);
}

} // namespace
