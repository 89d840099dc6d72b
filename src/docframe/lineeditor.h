#pragma once
// The goods line editor without widgets: the values of one line (price,
// tax rate, tax price, discount, quantity, total, unit, note), the rules
// that keep them consistent while the operator types, and the write to the
// target the caller chose.
#include "docframe/docentry.h"

#include <QString>

namespace velko::doc {

// What the editor writes (the rows of gOperatorName in this running copy throughout).
enum class EditorMode {
    New,         // tag + "_new": a new line of the document being entered
    Line,        // tag: the current line of the document being entered
    Add,         // tag + "_add": a new staged row of the picker
    Modi,        // tag + "_modi": the current staged row
    ModiPending  // tag + "_modish": the current line of a pending document
};
// The mode of a gOpenMode text for the kind's tag; false when it is none.
bool editorModeFromTag(const QString& tag, const QString& openMode, EditorMode& out);

// What ok() gives when the kind's line check already told the operator:
// the editor stays open without a further box.
inline const QString kEditorKeepOpen = QStringLiteral(" ");

// Half away from zero to d places without the added 0.000000001.
double plainRound(double v, int d);


class LineEditor {
public:
    explicit LineEditor(const DocKind& kind) : m_kind(kind) {}

    // Loads the goods defaults (New, Add) or the source row `id` (Line,
    // Modi: staged row, ModiPending), then recomputes tax price and total.
    // `entry` is the document being entered (the kind's defaults may read it).
    void load(EditorMode mode, const QString& gSn, qint64 id = 0, DocEntry* entry = nullptr);

    // Values (P, T, TP, D, Q, Z) and the rest.
    double P = 0, T = 0, TP = 0, D = 1, Q = 1, Z = 0;
    QString unit, note;
    QString baseUnit;
    // Cost per base unit the operator may set (kinds that show it); below 0: the kind's own.
    double cost = -1;
    // The document's warehouse (the kind's line check looks at its stock).
    QString ckSn;
    // The header of a saved (pending) document the line belongs to, in the
    // place of the entry's: the kind's columns are computed for its
    // warehouse, date and party.
    const DocHeader* header = nullptr;
    // ModiPending: the pending document the line was shown under (empty:
    // the one the line stands under when it is written).
    QString pendingDjh;
    // The header of the document the line belongs to: that pending one's,
    // else the entry's; null when there is neither.
    const DocHeader* documentHeader(const DocEntry* entry) const;
    const QString& goods() const { return m_gSn; }
    EditorMode mode() const { return m_mode; }
    qint64 rowId() const { return m_id; }

    // Rules run by a change of one field.
    void setPrice(double v);    // rule 1
    void setTax(double v);      // rule 1
    void setQuantity(double v); // rule 2
    void setDiscount(double v); // rule 2
    void typeTaxPrice(double v); // rule 4
    void typeTotal(double v);    // rule 5
    void setUnit(const QString& u); // rule 6

    // OK: the refusal text when the quantity is 0 or less (nothing
    // written), else writes and gives an empty text. `entry` is the document
    // being entered (New, Line); `pendingDjh` unused but for ModiPending.
    QString ok(DocEntry* entry);

private:
    void rule3();
    double defaultPrice(const QString& u) const;
    const DocKind& m_kind;
    QString m_date; // the document's date, for warehousePrice
    EditorMode m_mode = EditorMode::New;
    QString m_gSn;
    qint64 m_id = 0;
};

} // namespace velko::doc
