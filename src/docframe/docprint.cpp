/*
 * Fills a report from a saved document, an unsaved entry or a grid, and sends the saved ones and
 * the grid to their output. Document lines go through the shared data set Q_GoodsPrin, so one
 * print must be finished before the next begins. printListed collects the numbers for
 * printDocuments, which runs printSavedDocument once per number without the style chooser.
 */
#include "docframe/docprint.h"

#include "core/datamodule.h"
#include "core/dataset.h"
#include "core/globals.h"
#include "core/listwindow.h"
#include "core/navigation.h"
#include "docframe/docentry.h"
#include "posting/prindj.h"
#include "posting/prinvars.h"
#include "platform/prompt.h"

namespace velko::doc {

void askPrintStyle(const DocKind& k, QWidget* parent)
{
    if (!k.printStyleOn || !k.printStyleOn() || !isFormRegistered(QStringLiteral("TF_PrinSele")))
        return;
    // The style type is passed through a global that holds a value only around the openForm call.
    gPrinType = k.printStyleType;
    openForm(QStringLiteral("TF_PrinSele"), parent, QStringLiteral("选择打印单据样式"));
    gPrinType.clear();
}

namespace {

bool output(report::Report& rep, PrintTarget target, QWidget* parent)
{
    switch (target) {
    case PrintTarget::Preview: rep.preview(parent); return true;
    case PrintTarget::PrintDialog: return rep.print(true, parent);
    case PrintTarget::Printer: return rep.print(false, parent);
    }
    return false;
}

} // namespace

bool printSavedDocument(const DocKind& k, const QString& djh, PrintTarget target, QWidget* parent, bool askStyle)
{
    if (askStyle)
        askPrintStyle(k, parent);
    report::Report rep;
    DataSetReportData lines(Q_GoodsPrin);
    // The template name is read after the chooser has had its turn, because the choice may change
    // it. A kind's templateOf, which picks by number, goes before templateFile.
    prepareDocumentPrint(rep, lines, k.templateOf ? k.templateOf(djh) : k.templateFile(), djh, k.prefix,
                         k.prinKindWord);
    const bool done = output(rep, target, parent);
    // `lines` reads from Q_GoodsPrin, so it is closed only after the output has ended.
    Q_GoodsPrin.close();
    return done;
}

void prepareEntryPrint(report::Report& rep, DataSetReportData& lines, const DocEntry& e)
{
    const DocKind& k = e.kind();
    prepareDocumentPrint(rep, lines, k.templateFile(), e.djh(), k.prefix, k.prinKindWord);
    // No head is saved under the number yet: the variables come from the window.
    setPrinVars(rep, e.djh(), k.prinKindWord, e.unsavedHead());
    rep.setVariable(QStringLiteral("ghsName"), e.header.partyName);
    if (k.entryPrintVars) {
        const QHash<QString, QString> vars = k.entryPrintVars(e);
        for (auto it = vars.begin(); it != vars.end(); ++it)
            rep.setVariable(it.key(), it.value());
    }
}

int printDocuments(const DocKind& k, const QStringList& numbers, QWidget* parent)
{
    // A failed print does not stop the loop: three numbers with one cancelled give 2.
    int n = 0;
    for (const QString& djh : numbers)
        if (printSavedDocument(k, djh, PrintTarget::Printer, parent, false))
            ++n;
    return n;
}

void printGridList(const QString& file, const QString& datasetName, const Grid& grid,
                   const QMap<QString, QString>& vars, QWidget* parent)
{
    report::Report r;
    r.loadFromFile(reportTemplatePath(file));
    setCompanyVars(r);
    for (auto it = vars.begin(); it != vars.end(); ++it)
        r.setVariable(it.key(), it.value());
    // The report receives only the address of this local, which must outlive the preview.
    GridReportData data(grid);
    r.setDataSet(datasetName, &data);
    r.preview(parent);
}

void printListed(const DocKind& k, const DataSet& list, const QString& numberField, const QString& question,
                 QWidget* parent)
{
    if (list.isEmpty() || !prompt().question(kCaptionRemind, question))
        return;
    QStringList numbers;
    for (int i = 0; i < list.rowCount(); ++i)
        numbers << list.textAt(i, numberField);
    printDocuments(k, numbers, parent);
}

} // namespace velko::doc
