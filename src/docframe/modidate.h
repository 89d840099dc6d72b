#pragma once
// The dialog "修改开单日期" (TF_ModiDate) of the pending lists of transfers,
// loss and gain reports and stocktakes: the number, the date and the note of
// one pending document. It writes nothing: the caller reads number, date
// and note after "保存(F5)" and rewrites the document (rewritePendingDate).
#include "docframe/docwidgetsfwd.h"
#include "docframe/headerchange.h"

#include <QDialog>

namespace velko::doc {

class TF_ModiDate : public QDialog {
    Q_OBJECT
public:
    explicit TF_ModiDate(QWidget* parent = nullptr);
    // The pending document as the caller's list shows it (date "yyyy-MM-dd").
    void setDocument(const QString& djh, const QString& date, const QString& note);
    PendingDateChange& run() { return m_run; }
    // "保存(F5)" closed the dialog.
    bool saved() const { return m_saved; }
    QString noteText() const;

    void dateCgChange();
    void btnSaveClick();

    QLabel* gldjh = nullptr;
    QDateEdit* dateCg = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    PendingDateChange m_run;
    bool m_saved = false;
    bool m_settingUp = false;
};

} // namespace velko::doc
