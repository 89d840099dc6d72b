// The program the report limits test measures: lays a template out over
// generated rows, then shows its preview (scrolled to the top, the middle
// and the end, then at the largest zoom) or writes its PDF. It prints the
// number of pages shown, or the refusal, then the text of every box it
// showed (a line each), and exits with 0 when it printed.
// A process of its own: a forked copy of a test that drew before cannot draw
// (the pool of Qt's drawing threads stays behind without its threads).
//   report_limits_child TEMPLATE ROWS preview|pdf [PDF]
#include "platform/report_engine.h"
#include "platform/report_preview.h"
#include "platform/prompt.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <cstdio>

using namespace velko::report;

namespace {

// Keeps what the boxes would have shown.
class Boxes final : public velko::Prompt {
public:
    QStringList texts;
    void information(const QString&, const QString& text) override { texts << text; }
    void warning(const QString&, const QString& text) override { texts << text; }
    void error(const QString&, const QString& text) override { texts << text; }
    bool question(const QString&, const QString& text) override
    {
        texts << text;
        return false;
    }
    velko::Answer questionYesNoCancel(const QString&, const QString& text) override
    {
        texts << text;
        return velko::Answer::Cancel;
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Boxes boxes;
    velko::setPrompt(&boxes);
    if (argc < 4 || (QByteArray(argv[3]) == "pdf" && argc < 5))
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int rows = QByteArray(argv[2]).toInt();
    const bool pdf = QByteArray(argv[3]) == "pdf";
    QString message;
    bool printed = false;
    try {
        Report r;
        r.loadFromFile(path);
        ReportTable d({QStringLiteral("name"), QStringLiteral("je")});
        for (int i = 0; i < rows; ++i)
            d.addRow({QStringLiteral("商品%1").arg(i + 1), 1.25 * (i + 1)});
        r.setDataSet(QStringLiteral("Q"), &d);
        if (pdf) {
            r.exportPdf(QString::fromLocal8Bit(argv[4]));
            printed = true;
        } else {
            ReportPreview p(r, r.render());
            p.resize(1000, 760);
            p.show();
            auto* view = p.findChild<QAbstractScrollArea*>(QStringLiteral("previewPages"));
            if (view) {
                QScrollBar* bar = view->verticalScrollBar();
                for (int at : {0, bar->maximum() / 2, bar->maximum()}) {
                    bar->setValue(at);
                    p.grab();
                }
                p.setZoom(2.0);
                bar->setValue(bar->maximum() / 2);
                p.grab();
                message = QString::number(p.pageCount());
                printed = true;
            }
        }
    } catch (const ReportError& e) {
        message = e.message();
    }
    for (const QString& t : boxes.texts)
        message += QLatin1Char('\n') + t;
    const QByteArray out = message.toUtf8();
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    return printed ? 0 : 1;
}
