#pragma once
// The income and expense types: the list TF_Fylx ("类型"), opened by the
// type button of the entry dialogs (gPickCaller "add" for expense types,
// "add1" for income types), and its editor TF_Fylx_Sele ("类型设置"). On
// closing the list refills the opener's type combo through the pick-back
// table (dialog "TF_Fylx").
#include "core/cardframe.h"
#include "core/listwindow.h"

class QLineEdit;

namespace velko {

class TF_Fylx : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Fylx(QWidget* parent = nullptr);

    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void done(int r) override;

protected:
    SortableSql listSql(const QString& key, SqlParams& params) override;

private:
    void openEditor(bool add);
};

class TF_Fylx_Sele : public CardDialog {
    Q_OBJECT
public:
    // `id` the type modified; 0 adds one (mode in gZdxsDjh: "add" or "modi").
    TF_Fylx_Sele(qint64 id, QWidget* parent = nullptr);

    QLineEdit *tname = nullptr, *tnote = nullptr;
    qint64 id() const { return m_id; }

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    qint64 m_id;
};

} // namespace velko
