#pragma once
// The remark picker "单据备注信息设置": the common notes and the notes of
// earlier purchase receipts; OK hands the chosen text back through the
// pick-back table (dialog "TF_Djbz", the caller's tag in gPickCaller).
#include "core/cardframe.h"
#include "core/dataset.h"

#include <QDialog>

class QLineEdit;
class QTabWidget;

namespace velko {

class Grid;

class TF_Djbz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Djbz(QWidget* parent = nullptr);
    QTabWidget* tabs = nullptr;
    Grid* gridDjbz = nullptr;
    Grid* gridLs = nullptr;
    DataSet& notes() { return m_notes; }
    DataSet& history() { return m_history; }

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnOKClick();
    void FormActivate();

protected:
    void showEvent(QShowEvent* e) override;

private:
    DataSet m_notes, m_history;
};

class TF_Djbz_Add : public CardDialog {
    Q_OBJECT
public:
    // `btnFlag` "1" adds, "2" modifies the note `sn` whose text is `text`.
    TF_Djbz_Add(const QString& btnFlag, const QString& sn, const QString& text, QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;
    QString btnFlag;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    QString m_sn, m_text;
};

} // namespace velko
