#pragma once
// The header change of a saved purchase receipt (CJ), purchase return
// (CT) or pending purchase order (CD): date and with it the number, supplier, warehouse, employee, note,
// amount paid, settlement, account, freight, packing, invoice and reference
// number. Mode "cgjh" rewrites a pending document; mode "jthcx" un-approves
// an approved one, rewrites it and posts it again under its approver, all
// in one transaction, so a failure leaves it approved and posted as before.
#include "core/dataset.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace velko {

class Grid;
class DataSetModel;

namespace doc {
struct DocKind;
}

// The head as the dialog shows and edits it (a return's amounts positive).
struct ModiDateHead {
    QString number; // the number shown: follows the date
    QString ghsSn, ghsName, ckSn, ckName, uSn, uName;
    QString date;   // "yyyy-MM-dd"
    double due = 0, paid = 0, fpje = 0, yf = 0, bzf = 0;
    QString fpno, note, ref, kmmc;
    int jsfs = 0;
    bool wePay = false; // "我方付费"
};

class ModiDateJh {
public:
    // Loads document `djh` for `mode`; false when there is none.
    bool load(const QString& djh, const QString& mode);
    bool isReturn() const { return m_prefix == QLatin1String("CT"); }
    // A purchase order (CD): pending only, no invoice, freight or posting.
    bool isOrder() const { return m_prefix == QLatin1String("CD"); }
    const doc::DocKind& kind() const;
    const QString& mode() const { return m_mode; }
    const QString& openingNumber() const { return m_n0; }
    const QString& openingDate() const { return m_d0; }

    ModiDateHead head;

    // The date changed: the number becomes the next free one of that day
    // (the opening number again for the opening date). A date after today
    // asks first; No restores date and number and gives false.
    bool changeDate(const QString& date);

    // Writes the change. Refusals and questions go through prompt(); true
    // when the document was rewritten (and in "jthcx" posted again);
    // savedNumber() then holds its number.
    bool save();
    const QString& savedNumber() const { return m_saved; }

private:
    QString m_mode, m_prefix, m_n0, m_d0, m_d0Text, m_ck0, m_htSn, m_saved;
};

// The dialog "修改开单日期": opened with the number in gModiDateDjh and the
// mode in gModiDateMode; refreshes the window that opened it.
class TF_ModiDateJh : public QDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateJh(QWidget* parent = nullptr);

    void FormActivate();
    void dateCgChange();
    void btnSaveClick();
    void btnGhs1OKClick();
    ModiDateJh& run() { return m_run; }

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
    void refreshOpener();
    ModiDateJh m_run;
    DataSet m_ghs;
    DataSetModel* m_ghsModel = nullptr;
    bool m_settingUp = false;
};

} // namespace velko
