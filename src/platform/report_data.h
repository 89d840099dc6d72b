#pragma once
// The data a report reads: named datasets of field names and rows of values.
// The engine knows nothing of the database; callers adapt their own result
// sets to this interface.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace velko::report {

class ReportData {
public:
    virtual ~ReportData() = default;
    virtual QStringList fieldNames() const = 0;
    virtual int rowCount() const = 0;
    // Value of a field by its position; an invalid QVariant prints as empty.
    virtual QVariant value(int row, int field) const = 0;
    // Column captions for an automatic table; empty means "use the field names".
    virtual QStringList captions() const { return {}; }
    // Texts of the totals row under an automatic table, one per field, as a
    // grid's footer shows them; no row when all are empty.
    virtual QStringList footers() const { return {}; }
    // The band over each field's column, as a banded grid shows it; empty
    // for a column under no band. No band row when all are empty.
    virtual QStringList bands() const { return {}; }
    // Each field's horizontal alignment as the grid shows its cells (texts
    // such as "￥1.00" included); none given: numbers right, texts left.
    virtual QVector<Qt::Alignment> alignments() const { return {}; }

    // Field position by name, without letter case; -1 when absent.
    int fieldIndex(const QString& name) const;
};

// A dataset held in memory (tools, tests and callers that build rows by hand).
class ReportTable : public ReportData {
public:
    ReportTable() = default;
    explicit ReportTable(QStringList fields, QStringList captions = {})
        : m_fields(std::move(fields)), m_captions(std::move(captions)) {}
    void addRow(const QVector<QVariant>& row) { m_rows.push_back(row); }
    void setCaptions(const QStringList& c) { m_captions = c; }
    void setFooters(const QStringList& f) { m_footers = f; }
    void setBands(const QStringList& b) { m_bands = b; }
    void setAlignments(const QVector<Qt::Alignment>& a) { m_aligns = a; }
    QStringList fieldNames() const override { return m_fields; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int field) const override;
    QStringList captions() const override { return m_captions; }
    QStringList footers() const override { return m_footers; }
    QStringList bands() const override { return m_bands; }
    QVector<Qt::Alignment> alignments() const override { return m_aligns; }

private:
    QStringList m_fields;
    QStringList m_captions;
    QStringList m_footers;
    QStringList m_bands;
    QVector<Qt::Alignment> m_aligns;
    QVector<QVector<QVariant>> m_rows;
};

} // namespace velko::report
