#pragma once
// "修改开单日期" (TF_ModiDateLy) of the production and department pending
// lists: date (and with it the number of head and every line), department,
// warehouse, employee and note of one pending production receipt (SC) or
// return (ST), department requisition (LY) or return (LT). A department
// scrap report (LF) is shown and never changed. The frame's header change
// does the work, one description per prefix.
#include "docframe/headerchange.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velko {

// The prefixes served so far, each a description of the frame's header change.
const QList<const doc::HeaderChangeKind*>& prodHeaderKinds();

// Opened with the pending document's number in gModiDateDjh.
class TF_ModiDateLy : public QDialog {
    Q_OBJECT
public:
    explicit TF_ModiDateLy(QWidget* parent = nullptr);

    void FormActivate();
    void dateCgChange();
    void btnSaveClick();
    doc::HeaderChange& run() { return m_run; }

    QLabel* gldjh = nullptr;
    QComboBox *comDept = nullptr, *comCk2 = nullptr, *comUser = nullptr;
    QDateEdit* dateCg = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QPushButton *btnSave = nullptr, *btnExit = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    doc::HeaderChange m_run;
    doc::DocHost* m_opener = nullptr; // the document window that opened it
    bool m_settingUp = false;
};

} // namespace velko
