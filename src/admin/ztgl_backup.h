/*
 * Declares the backup dialog of one account set and the restore dialog derived from it, which
 * shares its widgets, row and path picker and overrides only what confirming does.
 */
#pragma once
// "帐套数据备份到文件" and "从备份文件恢复帐套数据" of one account set.
#include "admin/toolforms.h"
#include "core/accountsets.h"

class QLabel;
class QLineEdit;
class QProgressBar;

namespace velko {

class TF_Ztgl_BackUp : public ToolDialog {
    Q_OBJECT
public:
    explicit TF_Ztgl_BackUp(QWidget* parent = nullptr);
    // Call before showing: the labels are filled from this copy when the dialog appears.
    void setRow(const ZtRow& r) { m_row = r; }

    void FormActivate();
    void btnBackClick();
    virtual void btnOKClick();

    QLabel* ztname = nullptr;
    QLabel* ztnote = nullptr;
    QLineEdit* tPath = nullptr;
    QPushButton* btnBack = nullptr;
    QProgressBar* progressBar = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    TF_Ztgl_BackUp(QWidget* parent, bool restore);
    void okKey() override { btnOKClick(); }
    ZtRow m_row;
    // Fixed at construction; chooses a file picker when true, a folder picker when false.
    bool m_restore = false;
};

class TF_Ztgl_Restore : public TF_Ztgl_BackUp {
    Q_OBJECT
public:
    explicit TF_Ztgl_Restore(QWidget* parent = nullptr);
    void btnOKClick() override;
};

} // namespace velko
