#pragma once
// Document printing: the lines of a document for its report template, the
// per-operator print rows that fill the last page of receipts and sales, and
// the POS receipt.
#include "core/datamodule.h"
#include "core/dataset.h"
#include "platform/report_engine.h"

#include <QString>

namespace velko {

// The line band of every document template reads the data module's
// Q_GoodsPrin under this name.
inline const QString kPrinDataSetName = QStringLiteral("Q_GoodsPrin");

// A line statement with its bound values; empty for a kind without lines.
struct PrinSql {
    QString sql;
    SqlParams params;
    bool isEmpty() const { return sql.isEmpty(); }
};

// The statement of the document's lines for Q_GoodsPrin. `kind` is the
// number prefix (CJ, CT, XS, XT, XH, CD, XD, DB, BS, BY, CF, KB, PD, SC, ST,
// LY, LT) or "khjh"; JG, WF, WS, WT and any other kind give an empty
// statement. Receipts (CJ) and sales (XS) with a page length (gCsCs006,
// gCsCs005) get blank print rows up to a whole number of pages. Writes the
// print entry of the log. One transaction. A page length that is not a
// whole number throws DbError and nothing is written.
PrinSql getPrinSpSql(const QString& djh, const QString& kind);

// Adapts a DataSet to the report engine (not owned; must outlive the print).
class DataSetReportData : public report::ReportData {
public:
    explicit DataSetReportData(const DataSet& ds) : m_ds(ds) {}
    QStringList fieldNames() const override { return m_ds.fieldNames(); }
    int rowCount() const override { return m_ds.rowCount(); }
    QVariant value(int row, int field) const override;
    QStringList captions() const override { return m_captions; }
    void setCaptions(const QStringList& c) { m_captions = c; }
    QStringList footers() const override { return m_footers; }
    void setFooters(const QStringList& f) { m_footers = f; }

private:
    const DataSet& m_ds;
    QStringList m_captions;
    QStringList m_footers;
};

// The path of a template in the report folder: programDir()/report/<file>.
QString reportFile(const QString& fileName);

// Steps 2 to 4 of a document print in one call: the lines into Q_GoodsPrin,
// the template "report/<templateFile>" into `report`, the lines as the
// dataset "Q_GoodsPrin" (held by `lines`, which must outlive the print) and
// the head variables of `kindWord`. Throws report::ReportError for a missing
// template.
void prepareDocumentPrint(report::Report& report, DataSetReportData& lines, const QString& templateFile,
                          const QString& djh, const QString& kind, const QString& kindWord);

// Prints a POS sale or return with report/posxsd.fr3 and shows the preview.
void prinPosDj(report::Report& report, const QString& djh);
// The same without the preview: loads and fills `report` for the caller.
void preparePosPrint(report::Report& report, DataSetReportData& lines, const QString& djh);

} // namespace velko
