#pragma once
// The voucher list window of the four voucher kinds (TF_Yskdj 应收款登记,
// TF_Ysksk 收款登记, TF_Yfkdj 应付款登记, TF_Yfkfk 付款登记): period,
// party picker and key; add, modify, delete, approve all, the popup's
// approve / un-approve, voucher preview, list print and export.
#include "finance/ysyfparty.h"

class QAction;
class QMenu;

namespace velko {
class DataSetModel;
class Grid;
} // namespace velko

namespace velko::fin {

class TF_Yskdj : public PartyListWindow {
    Q_OBJECT
public:
    TF_Yskdj(const VoucherKind& kind, QWidget* parent = nullptr);
    ~TF_Yskdj() override;

    const VoucherKind& kind() const { return m_kind; }

    // The set-up of every opening.
    void FormActivate() override;
    void btnSearch1Click() override;
    void btn_AddClick();
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_CheckClick();
    void btnRCheckClick();
    void btn_ChaKanClick();
    void btn_PrinClick();
    void btn_ExportClick();
    // Approves the voucher `djh` (whatever the list shows); previews a voucher.
    bool checkDJ(const QString& djh);
    void unCheck();
    // The approval right asked of the books now; refused, 审核 is switched off.
    bool approvalRightHeld(const QString& what);
    void prinDj(const QString& djh);
    // The popup's state for the current row (as a right click sets it).
    void preparePopup();

    DataSet& list() { return m_list; }
    Grid* grid() const { return cxGrid1View; }
    QMenu* popup() const { return m_popup; }
    QAction* popupAction(const QString& name) const { return m_popupActions.value(name); }
    // The current row's field; empty without rows.
    QString currentText(const QString& field) const;

private:
    void buildLayout();
    void applyColumns();
    // Opens the entry dialog; returns the number saved (empty when closed).
    QString runDialog(bool add, bool* printAfter);

    const VoucherKind& m_kind;
    DataSet m_list;
    DataSetModel* m_model = nullptr;
    Grid* cxGrid1View = nullptr;
    QMenu* m_popup = nullptr;
    QMap<QString, QAction*> m_popupActions;
};

} // namespace velko::fin
