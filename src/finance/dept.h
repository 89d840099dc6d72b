#pragma once
// The departments: the list TF_Dept ("部门管理") and its editor
// TF_Dept_Sele. One list for every caller, told apart by gPickCaller when
// it opens: the income and expense dialogs ("fyjsr_add", "fyjsr_add1") get
// the chosen department's code handed back through the pick-back table
// (dialog "TF_Dept"); the production and department forms ("bmly", "bmth",
// "scrk", "sctk") read Q_Dept2, which the list reopens on 确定 and after
// every save; any other caller (the main window) is only closed.
#include "core/cardframe.h"
#include "core/listwindow.h"

class QLineEdit;

namespace velko {

class TF_Dept : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Dept(QWidget* parent = nullptr);

    void btnAddClick();
    void btn_ModiClick();
    void btnDeleClick();
    void btnOKClick();
    void btnExitClick();

    // True for the callers that read Q_Dept2.
    static bool readsDept2(const QString& caller);

protected:
    SortableSql listSql(const QString& key, SqlParams& params) override;

private:
    void openEditor(CardMode mode);
};

class TF_Dept_Sele : public CardDialog {
    Q_OBJECT
public:
    // `id` the department modified; 0 adds one.
    TF_Dept_Sele(CardMode mode, qint64 id, const QString& name, QWidget* parent = nullptr);

    QLineEdit* tname = nullptr;
    // The code saved; empty until a save passed.
    const QString& code() const { return m_code; }

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    qint64 m_id;
    QString m_name;
    QString m_code;
};

} // namespace velko
