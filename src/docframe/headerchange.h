#pragma once
// The header change of a saved document ("修改开单日期"): date and with it
// the number, party, warehouse, employee, note, amount paid, settlement,
// account and, where the kind has them, freight, packing, invoice and
// reference number. Mode "cgjh" rewrites a pending document; mode "jthcx"
// un-approves an approved one, rewrites it and posts it again under its
// approver, all in one transaction, so a failure leaves it approved and
// posted as before. One dialog and one save for every kind, each described
// by a HeaderChangeKind (receipts, purchase returns and orders, sales,
// sales returns and orders).
#include "core/dataset.h"
#include "docframe/docwidgetsfwd.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <functional>

namespace velko {
class DbConnectionLost;
} // namespace velko

namespace velko::doc {

struct DocKind;

// The head as the dialog shows and edits it (a return's amounts positive).
// ghsSn and ghsName are the party (supplier or customer).
struct ModiDateHead {
    QString number; // the number shown: follows the date
    QString ghsSn, ghsName, ckSn, ckName, uSn, uName;
    QString date;   // "yyyy-MM-dd"
    double due = 0, paid = 0, fpje = 0, yf = 0, bzf = 0;
    QString fpno, note, ref, kmmc;
    int jsfs = 0;
    bool wePay = false; // "我方付费"
};

struct HeaderChangeKind {
    QString prefix;                        // "CJ"
    const DocKind& (*kind)() = nullptr;
    bool negative = false;                 // a return stores its amounts negative
    QString pendingOnlyRefusal;            // an order changes pending only: the refusal in "jthcx"
    // Head columns the kind has (empty: none).
    QString fpno, fpje, yf, bzf, yffs, ref, contract;
    bool settlement = true;                // the settlement combo is the operator's
    // Posting engine: un-approval (gUnChkResult "ok"), posting, balancing.
    std::function<void(const QString& djh)> unCheck, post;
    std::function<void(const QString& djh, double paid, double due)> balance;
    // Stock checks, each optional. `shortage` gives the message of goods short
    // of stock for document n0 moved to warehouse ck (ck0 its warehouse as
    // saved); asked before the transaction (cs_kc on) or refusing (off).
    // In "jthcx" it is probed after the reversal, rolled back, then asked.
    std::function<QString(const QString& n0, const QString& ck0, const QString& ck)> shortage;
    bool shortageAfterReversal = false;    // "jthcx" probes after the un-approval
    bool shortagePendingToo = true;        // also in "cgjh"
    // A check that asks or refuses itself (a return's goods), before the
    // transaction in "cgjh" and after the reversal in "jthcx".
    std::function<bool(const QString& n0, const QString& ck)> stockOk;
    // A refusal of the chosen warehouse (an order's goods not stocked there).
    std::function<QString(const QString& n0, const QString& ck)> warehouseRefusal;
    // After head and lines were rewritten under number n with a new date or
    // warehouse, before the posting (a sale's lines take that cost).
    std::function<void(const QString& n, const ModiDateHead& head)> afterMove;
    // Captions of the dialog.
    QString partyLabel, warehouseLabel, accountLabel, dueLabel, paidLabel;
    // A kind shown but never changed (a department scrap report): its
    // number keeps to any date and the save writes nothing.
    bool writes = true;
};

class HeaderChange {
public:
    explicit HeaderChange(QList<const HeaderChangeKind*> kinds) : m_kinds(std::move(kinds)) {}

    // Loads document `djh` for `mode`; false when there is none or its kind is not served.
    bool load(const QString& djh, const QString& mode);
    const HeaderChangeKind& spec() const { return *m_spec; }
    const DocKind& kind() const;
    bool isReturn() const { return m_spec && m_spec->negative; }
    bool isOrder() const { return m_spec && !m_spec->pendingOnlyRefusal.isEmpty(); }
    const QString& mode() const { return m_mode; }
    const QString& openingNumber() const { return m_n0; }
    const QString& openingDate() const { return m_d0; }

    ModiDateHead head;

    // The date changed: the number becomes the next free one of that day
    // (the opening number again for the opening date). A date after today
    // asks first; No restores date and number and gives false.
    bool changeDate(const QString& date);

    // Writes the change. Refusals and questions go through prompt(), none
    // while the books are locked; true when the document was rewritten (and
    // in "jthcx" posted again); savedNumber() then holds its number.
    bool save();
    const QString& savedNumber() const { return m_saved; }

private:
    QString statusRefusal() const;
    // The shortage after the reversal of "jthcx", learnt in a transaction that is rolled back.
    QString probeShortage(bool& reversed);
    bool rewrite(const QString& acceptedShortage);
    // The head of `number` as the books hold it, one text; empty for none.
    QString headPicture(const QString& number) const;
    // After the session was lost at COMMIT of the change to number `n`: the
    // books read on a new session and the operator told whether they hold
    // the head as it was (`before`) or as the change wrote it (`after`).
    bool keptAfterLostCommit(const QString& n, const QString& before, const QString& after,
                             const DbConnectionLost& lost);
    QList<const HeaderChangeKind*> m_kinds;
    const HeaderChangeKind* m_spec = nullptr;
    QString m_mode, m_n0, m_d0, m_d0Text, m_ck0, m_htSn, m_saved;
};

// The dialog "修改开单日期": opened with the number in gModiDateDjh and the
// mode in gModiDateMode; refreshes the window that opened it.
// After a header change of a document of `kind`: the document window that
// opened the dialog (found among its parents when it was made), when it is
// of that kind, gives its entry a number free of the changed document and
// reloads its entry grid and totals.
class DocHost;
void refreshHeaderChangeOpener(DocHost* opener, const DocKind& kind);

class HeaderChangeDialog : public QDialog {
    Q_OBJECT
public:
    HeaderChangeDialog(QList<const HeaderChangeKind*> kinds, QWidget* parent = nullptr);

    void FormActivate();
    void dateCgChange();
    void btnSaveClick();
    void btnGhs1OKClick();
    HeaderChange& run() { return m_run; }

    QLabel* lblDjh = nullptr;
    QLineEdit* tGhsName = nullptr;
    QPushButton* btnGhsSele = nullptr;
    QComboBox *comCk = nullptr, *comUser = nullptr, *comYhzh = nullptr, *comJsfs = nullptr;
    QDateEdit* dateCg = nullptr;
    QLineEdit *tyfje = nullptr, *tsfje = nullptr, *tsn2 = nullptr, *tyf = nullptr, *tbzf = nullptr, *tfpno = nullptr,
              *tfpje = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QCheckBox* chkWePay = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr, *btnGhs1OK = nullptr, *btnGhs1Exit = nullptr;
    QFrame* RzPanelGhs = nullptr;
    Grid* cxGrid2GhsView = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void readInputs();
    void showRow(QWidget* w, bool on);
    void setRowCaption(QWidget* w, const QString& caption);
    HeaderChange m_run;
    DocHost* m_opener = nullptr;
    DataSet m_ghs;
    DataSetModel* m_ghsModel = nullptr;
    bool m_settingUp = false;
};

// ---- Date and note of a pending document (TF_ModiDate) ------------------------------
// Transfers, loss and gain reports and stocktakes change only the date and
// the note of a pending document; the number follows the date by the
// number's prefix. The dialog writes nothing; the caller rewrites the
// document through rewritePendingDate.

// The line table of a number prefix (CJ jxc_jhsp, DB jxc_dbsp, ...); empty
// for a prefix without one.
QString lineTableOfPrefix(const QString& prefix);

class PendingDateChange {
public:
    // The pending document as its list shows it (date "yyyy-MM-dd").
    void load(const QString& djh, const QString& date, const QString& note);
    QString number, date, note;
    const QString& openingNumber() const { return m_n0; }
    const QString& openingDate() const { return m_d0; }
    // A date chosen: the opening date shows the opening number again; a
    // date after today asks first (No puts back the opening date and number
    // and gives false); any other date shows the next number of that day
    // from the line table of the number's prefix.
    bool changeDate(const QString& d);

private:
    QString m_n0, m_d0;
};

// Rewrites pending `oldDjh` of `kind` under `newDjh`, dated `date`
// ("yyyy-MM-dd", the current time appended) with `note` (made safe, at
// most 200 characters), head and lines in one transaction. A new number
// that a saved head or another operator's lines hold becomes the next free
// one of the day. A document no longer pending is refused (message shown).
// The number written, empty when refused.
QString rewritePendingDate(const DocKind& kind, const QString& oldDjh, const QString& newDjh, const QString& date,
                           const QString& note);

} // namespace velko::doc
