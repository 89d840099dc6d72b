/*
 * Declares the dialog with its widgets as public members, which start as null and are created in
 * the constructor. The button and the key handlers lead into the same methods, and the two private
 * page methods do the work behind OK.
 */
#pragma once
// "备份/恢复数据库": the backup of the set in use with its settings, and its restore.
#include "admin/toolforms.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QProgressBar;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace velko {

class TF_Backup : public ToolDialog {
    Q_OBJECT
public:
    explicit TF_Backup(QWidget* parent = nullptr);

    void FormActivate();
    void chkAutoClick();
    void btnBackClick();
    void btnRestoreClick();
    void btnOKClick();

    QTabWidget* cxTab = nullptr;
    QLineEdit* tPath = nullptr;
    QPushButton* btnBack = nullptr;
    QProgressBar* progressBar = nullptr;
    QCheckBox* chkAuto = nullptr;
    QSpinBox* tsj = nullptr;
    QToolButton* Image1 = nullptr;
    QCheckBox* chkExit = nullptr;
    QComboBox* comDays = nullptr;
    QFrame* RzPanel_Msg = nullptr;
    QLineEdit* tPath1 = nullptr;
    QPushButton* btnRestore = nullptr;
    QProgressBar* progressBar1 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    // The key takes the same path as btnOK, so it too acts on the tab in front.
    void okKey() override { btnOKClick(); }
    void escKey() override;

private:
    void backupPage();
    void restorePage();
};

} // namespace velko
