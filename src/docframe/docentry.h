#pragma once
// The document being entered, without widgets: its header, its tentative
// number, its lines in the line table (the operator's rows under the
// number), the totals, the save as pending and the approval. The entry
// window gathers input into DocHeader and calls these; tests call them
// directly.
#include "core/dataset.h"
#include "core/formats.h"
#include "core/runningcopy.h"
#include "docframe/dockind.h"

#include <QSet>
#include <QVariantHash>

#include <QString>

namespace velko {
class DbConnectionLost;
}

namespace velko::doc {

// The header as the window holds it between handlers.
struct DocHeader {
    QString partySn;   // picked party code (the party global)
    QString partyName; // party text as typed or picked
    QString ckSn, ckName;
    QString ckSn2, ckName2; // kinds with a second warehouse (a transfer's target)
    QString date;      // "yyyy-MM-dd"
    QString uSn, uName;
    int jsfs = 0;      // settlement index: 0 at the amount paid, 1 the rest on account
    QString kmmc;      // cash or bank account name
    double due = 0;    // payable (sum of the lines)
    double paid = 0;
    QString ref, note, fpno;
    double fpje = 0, yf = 0, bzf = 0;
    QString fileSn;    // contract key (gFileSn)
    double dzl = 1;    // whole-document discount (kinds that have one)

    // The warehouse and the employee of a document another one takes over:
    // the current row's ck_sn, ck_name, u_sn and u_name.
    void takeWarehouseAndEmployee(const DataSet& source);
};

// Decimals of prices (cs_xsws) and of line totals (the one rule of core/formats:
// the parameter loader leaves cs_jews equal to cs_xsws when cs_zjews is off).
int priceDecimals();
using velko::totalDecimals;
// A line amount as the dialogs store it: rounded to the total decimals only with cs_zjews on.
double storedAmount(double v);

// The tentative number and its one policy. A number is drawn from the saved
// heads of its day; the operator's lines are written under it, his name and
// the key of this running copy (core/runningcopy.h); whenever the number has
// to move (another operator's or another copy's lines or a saved head hold
// it, or the date changes), the copy's own lines move with it and nobody
// else's are touched. Under a number a saved head
// stands on, the operator's lines are that document's (he saved it, or
// added them on its pending tab): they move only when the entry holds
// lines of its own there, which no program path leaves.
class TentativeNumber {
public:
    explicit TentativeNumber(const DocKind& kind) : m_kind(kind) {}
    const QString& number() const { return m_number; }
    void set(const QString& n) { m_number = n; }
    // The entry's own lines (its grid), which a move carries.
    void setEntryLines(const DataSet* lines) { m_entryLines = lines; }

    // Next number among the saved heads of the day (lines the operator left
    // under it show again).
    QString draw(const QString& date);
    // Before lines are added and before the save: when a saved head (pending
    // or approved) or another operator's lines hold the number, move to a
    // free one. True when it moved. So an entry's number never holds a
    // document, and every line under a document's number is the document's.
    bool ensureFree(const QString& date);
    // The date changed: the number of the new day, the operator's lines with it.
    void moveToDate(const QString& date);

    // A number free in both the head and the line table for that day.
    QString nextFree(const QString& date) const;
    // Lines the operator left under number `n` in a copy of the program no
    // longer running (or before copies had keys) become this copy's while no
    // saved head stands on it: the entry finds them as with one copy a login.
    // The number taken; they count as not shown until the grid shows them.
    int adoptLeftLines(const QString& n) const;
    // The ids of lines taken over that the operator has not been shown yet:
    // no save takes them in before he has.
    const QSet<qint64>& takenUnshown() const { return m_taken; }
    void setTakenUnshown(const QSet<qint64>& ids) { m_taken = ids; }
    // How many of those stand under `n` as this copy's lines.
    int takenUnshownUnder(const QString& n) const;

private:
    void moveTo(const QString& n);
    const DocKind& m_kind;
    QString m_number;
    const DataSet* m_entryLines = nullptr;
    mutable QSet<qint64> m_taken;
};

// The ids of the rows `ds` lists (its column id).
QSet<qint64> listedIds(const DataSet& ds);

// Values of one line as the writers compute them.
struct LineValues {
    QString gSn;
    double dj = 0, sl = 1, zsl = 1, dzl = 1, tax = 0, taxdj = 0, je = 0, taxje = 0, zje = 0;
    QString dwName, sptm, bz, gldjh2;
    QString tmbz; // barcode note of a new line (kinds with lineTmbz)
    qint64 rowId = 0; // the line table's row the editor rewrites; 0 for a new line or a staged row
    // Cost per base unit typed in the line editor; below 0: the kind's own.
    double cbj2 = -1;
    // Sales price beside the price, for kinds whose lines keep both (transfers).
    double sj = 0;
};

// The barcode as the orders' barcode panels look it up: the part before a
// full-width comma.
QString cutBarcode(const QString& text);

// Outcome of a barcode entry.
// Refused: the kind's own check (stock) said no; nothing was added.
enum class BarcodeResult { Empty, NotFound, Duplicate, Added, CountedUp, Refused };

// A stock shortage message of checkKcSl and the like: empty passes; with
// negative stock allowed (cs_kc on) the operator is asked, else it is shown
// as a refusal. True when the work may go on.
bool stockShortageOk(const QString& message);

// Fields of the in-grid edit.
enum class LineField { Dj, Sl, Taxdj, Tax, Dzl };
// "dj", "sl", "taxdj", "tax", "dzl"; false for any other tag.
bool lineFieldFromTag(const QString& tag, LineField& out);

// A typed cell value: the number, or nothing when the text is no number.
// Empty text counts as 0 (the rules then replace it).
bool parseCellNumber(const QString& text, double& out);
// parseCellNumber, telling the operator when the text is no number or out of range.
bool typedCellNumber(const QString& text, double& out);
// Every number of the head and the lines of `djh` is in range: the guard
// before a document is approved, whatever wrote it.
bool documentInRange(const DocKind& kind, const QString& djh);

// The in-grid edit of one row of a line or staging table `table` whose
// amount columns are lp + dj, sl, ...: the typed value's rule, then the
// amounts recomputed and rounded in SQL. `rkslCol` (may be empty) gets the
// received quantity of a quantity edit. The text must pass parseCellNumber.
void editLineCell(const QString& table, const QString& lp, const QString& rkslCol, qint64 id, LineField field,
                  const QString& typed);
// The same edit under the kind's cell rules, wherever the cell was typed
// (entry, pending tab, staging): the typed text passes cellTyped first and
// cellEdited follows, so every grid of a kind stores the same figures.
// `table` is the kind's line table or the staging table jxc_tempspxf2.
// False (nothing written) for a price where prices are not typed.
bool editKindCell(const DocKind& kind, const QString& table, qint64 id, LineField field, const QString& text);

// editLineCell for a line of `kind`'s line table; kinds without the trade
// columns (amount, tax, discount) keep price × quantity as the line's total.
void editKindLineCell(const DocKind& kind, qint64 id, LineField field, const QString& typed);

class DocEntry {
public:
    explicit DocEntry(const DocKind& kind);
    // The number watches the entry's own lines.
    DocEntry(const DocEntry&) = delete;
    DocEntry& operator=(const DocEntry&) = delete;
    const DocKind& kind() const { return m_kind; }
    // The paid amount follows the payable (the kind's parameter).
    bool paidFollowsDue() const;

    DocHeader header;
    TentativeNumber& number() { return m_number; }
    const QString& djh() const { return m_number.number(); }

    // Reset for a new document (after opening and after every save): default
    // party, paid 0, the number drawn for header.date, the operator's lines
    // of it loaded and the totals computed.
    void initTab();
    // The default party from the kind's hooks.
    void setDefaultParty();
    // A date chosen by the operator. A date after today asks first (No keeps
    // the previous one; false). The number and the operator's lines move.
    bool changeDate(const QString& date);
    // The date the number was last fitted to.
    const QString& lastDate() const { return m_lastDate; }

    // Lines of the operator under the number (the grid's rows); none while
    // a saved head stands on the number (they are that document's).
    DataSet& lines() { return m_lines; }
    void openGridViewData();
    // The grid's columns without any line (no document chosen yet).
    void openNoLines();
    bool hasLines() const { return !m_lines.isEmpty(); }

    // Totals: due := sum of the number's lines (all operators but not other
    // running copies of this login, pseudo goods left out), rounded with
    // cs_zjews; paid follows it when cs_cgje is "0".
    void updateBottomJe();

    // Line writers. Each makes sure the number is free first.
    qint64 insertLine(const LineValues& v);
    // Received quantity written by a line writer: 0 with cs_sprk on, else `sl`.
    double receivedFor(double sl) const;
    // The barcode panel's code (barcodeentry.cpp, the kind's BarcodeSpec):
    // a new line, or the operator's line of the code counted up; with
    // `noDuplicate` a goods already on the number is refused.
    BarcodeResult addByBarcode(const QString& text, bool noDuplicate, qint64* lineId = nullptr);
    // Components of a kit `kitSn` times `qty`; the note becomes the kit's.
    void addKit(const QString& kitSn, const QString& kitName, double qty);
    // In-grid edit of a line of this entry; false (nothing written) when the
    // text is no number.
    bool setChange(qint64 id, LineField field, const QString& text);
    // Deletes the operator's line `id`, with the kind's deleteLineByGoods
    // every line of its goods he holds under the number too; one transaction.
    void deleteLine(qint64 id);
    // Deletes the operator's lines of the number (closing without saving).
    void discardLines();

    // Save as pending, then approval when the kind approves on save. Asks its
    // question and shows refusals through prompt(). True when the head was
    // written; savedNumber() then holds its number.
    bool save();
    const QString& savedNumber() const { return m_saved; }
    // The head row the save writes from the header, in order.
    HeadRow headRow() const;
    // That row as its print reads it before it is saved (lower-case columns,
    // with the warehouse, employee and employee's phone of the header).
    QVariantHash unsavedHead() const;
    // The message of the first check that fails, empty when all pass.
    QString checkBeforeSave() const;
    // The header's amounts (payable, paid, invoice, freight, packing, discount) are in range.
    bool headerInRange() const;

    // Approval of a pending document `djh`: renumbering of other operators'
    // copies, status, approver and date, discount, posting; one
    // transaction. False when there is nothing to approve, when the document
    // is refused as it stands (approvalRefusal: its lines gone or no longer
    // summing to its head; the operator told) or when its posting failed.
    // When the server's session ended during it, the books are asked whether
    // the approval was kept, and the operator is told which; never retried.
    bool checkDj(const QString& djh);
    // The last checkDj lost the server's session and could not reach it again: a
    // run over many documents stops there.
    bool lostConnection() const { return m_lost; }

    // Closing the window: with lines, asks whether to save. True when the
    // window may close: Yes and the save succeeded, or No (lines deleted).
    bool closeQuery();

private:
    void openLines(bool none);
    // Says how many lines the grid shows that were taken over, once.
    void showTakenLines();
    // Of the lines `before` the grid showed, says where those went that
    // another copy took over (saved under its number, or in its entry).
    // True when it said so.
    bool tellLinesTakenAway(const QSet<qint64>& before);
    // After checkDj lost the session (`lost`): whether the books hold the approval, told to the operator.
    bool approvalKeptAfterLostSession(const QString& number, const QString& runNumber, const DbConnectionLost& lost);
    const DocKind& m_kind;
    TentativeNumber m_number;
    QString m_lastDate;
    QString m_saved;
    DataSet m_lines;
    bool m_lost = false;
    // Lines gone from the grid within an operation, told after it.
    QSet<qint64> m_goneUntold;
    bool m_goneTold = false; // by the last reading of the grid
};

// The head and lines of one pending or approved document, for tests and lists.
QString headValue(const DocKind& kind, const QString& djh, const QString& column);


} // namespace velko::doc
