#pragma once
// The loss and gain picker "增加商品(商品报损)" / "增加商品(商品报溢)"
// (TF_Bsby_Add): the goods with a stock row in the document's warehouse, all
// or by class, searched by code, name, mnemonic, model or barcode; the
// chosen lines staged in the operator's rows of the kind's work table
// (quantity and note through TF_Bsby_Sele, or one at the warehouse cost by
// a double click with cs_tmzdsc on) and written into the entry's lines
// ("bsby") or the pending document's ("bsby_sh") on OK.
#include "core/dataset.h"
#include "docframe/staging.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace velko {

class ClassTree;
class Grid;
class TF_Bsby;

class TF_Bsby_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bsby_Add(QWidget* parent = nullptr);
    ~TF_Bsby_Add() override;

    void FormActivate();
    void openGoods();
    void btnSeleClick();
    void autoSelect();
    void btnModiClick();
    void btnDelClick();
    void btnOKClick();

    // The document served: kind, warehouse, costing date, number.
    const doc::DocKind* kind() const { return m_kind; }
    const QString& ckSn() const { return m_ckSn; }
    const QString& date() const { return m_date; }
    doc::Staging* staging() { return m_staging.get(); }
    DataSet& goods() { return m_tabs && currentTab() == 1 ? m_goods2 : m_goods1; }
    int currentTab() const;

    QLabel* Label5 = nullptr;
    QLineEdit* tkey = nullptr;
    QTabWidget* cxPage = nullptr;
    Grid *cxGridView = nullptr, *cxGridGoods2View = nullptr, *cxGrid1View = nullptr;
    ClassTree* DBTreeView = nullptr;
    QPushButton *btnSele = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void showStaged();
    void search();
    TF_Bsby* m_window = nullptr;
    const doc::DocKind* m_kind = nullptr;
    std::unique_ptr<doc::Staging> m_staging;
    QString m_ckSn, m_date, m_djh;
    doc::DocHeader m_header; // warehouse and costing date of the goods staged with defaults
    bool m_pending = false;
    bool m_tabs = false;
    bool m_closing = false;
    DataSet m_goods1, m_goods2;
    class DataSetModel* m_stagedModel = nullptr;
};

} // namespace velko
