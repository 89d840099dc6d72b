#pragma once
// "每日一贴": one usage tip with paging and the start-up box.
#include "admin/toolforms.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace velko {

class TF_Mryt : public FormDialog {
    Q_OBJECT
public:
    explicit TF_Mryt(QWidget* parent = nullptr);
    // The window for one showing; nullptr when the table holds no tip, so
    // that nothing is shown.
    static TF_Mryt* create(QWidget* parent);

    // False when the table holds no tip: the window is then not shown.
    bool FormActivate();
    void btnNextClick();
    void btnPriorClick();
    void btnExitClick();
    qint64 shownId() const { return m_id; }

    QLabel* lTip = nullptr;
    QCheckBox* chkShow = nullptr;
    QPushButton *btnPrior = nullptr, *btnNext = nullptr, *btnExit = nullptr;

protected:
    void reject() override;

private:
    void show(qint64 id, const QString& text);
    qint64 m_id = 0;
};

} // namespace velko
