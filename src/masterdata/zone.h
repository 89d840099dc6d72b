#pragma once
// "基本资料设置": the zones (TF_Zone) and the supplier types (TF_Ghsgl_Type),
// one window for both, configured by the name list it keeps. Browsing
// shows the grid; "添加" and "修改" open the edit panel beside it.
#include "core/listwindow.h"
#include "masterdata/zone_service.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;

namespace velko {

class TF_NameList : public ListWindow {
    Q_OBJECT
public:
    // `zones` true: TF_Zone, else TF_Ghsgl_Type.
    explicit TF_NameList(bool zones, QWidget* parent = nullptr);

    QGroupBox* editPanel = nullptr;
    QLineEdit* tname = nullptr;
    QCheckBox* chkDefault = nullptr;

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnExitClick();
    void panelOKClick();
    void panelExitClick();
    bool editing() const;

protected:
    void FormActivate() override;

private:
    void showPanel(bool on);
    const NameListDesc& m_desc;
    bool m_zones;
    QString m_editId; // the row being modified; empty while adding
};

} // namespace velko
