#pragma once
// Bills of materials: the list window TF_Cppl "产品配料" (products above,
// the focused product's bill below, copy and paste of a bill), the editor
// TF_Cppl_Add2 "配料内容", the component line dialog TF_Cppl_Sele and the kit
// picker TF_Spxs_Clsele "商品套料选择" (kept for the run). The work is in bom.h.
#include "core/cardframe.h"
#include "core/dataset.h"
#include "core/listwindow.h"

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QDoubleSpinBox;
class QPushButton;

namespace velko {

class DataSetModel;
class Grid;

class TF_Cppl : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Cppl(QWidget* parent = nullptr);
    ~TF_Cppl() override;

    void setPlxxDetail(); // the bill of the focused product
    void btnCopyClick();
    void btnPasteClick();
    // "导出全部": every bill through a grid of its own; the path written, empty when none.
    QString btnExportAllClick();
    DataSet& bill() { return m_bill; }
    Grid* billGrid = nullptr;
    QLabel* lblCaption = nullptr;
    bool copyArmed() const { return m_copyArmed; }

protected:
    SortableSql listSql(const QString& key, SqlParams& params) override;
    void FormActivate() override;
    void afterRefresh() override { setPlxxDetail(); }
    void done(int r) override;

private:
    void openEditor(bool newProduct);
    void openLine();
    QString billId() const;

    DataSet m_bill;
    std::unique_ptr<DataSetModel> m_billModel;
    bool m_copyArmed = false;
    QString m_copySn;
};

// The editor of one product's bill: product code with its goods panel,
// candidate components with a filter, the bill with modify and delete;
// components dragged from the candidates onto the bill are added, bill rows
// dragged back onto the candidates are deleted.
class TF_Cppl_Add2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Cppl_Add2(QWidget* parent = nullptr);
    ~TF_Cppl_Add2() override;

    void FormActivate();
    void chooseProduct(const QString& gSn); // makes gSn the product
    void showGoodsPanel();                  // the picker button, a key in the code edit
    void goodsPanelOk();                    // the panel's 确定(F5), Enter, a double click
    void addComponent(bool quick);          // 加入所选商品(F8) / double click
    void dropOnBill(const QString& component); // a candidate dropped onto the bill side
    void dropOnCandidates(const QString& id);  // a bill row dropped onto the candidate side
    void modifyLine();                      // 修改(F9)
    void deleteLine();                      // 删除(Del)
    QString product() const { return m_product; }
    DataSet& candidates() { return m_cand; }
    DataSet& bill() { return m_bill; }
    DataSet& goods() { return m_goodsD; }

    QLineEdit *tcode = nullptr, *tfind = nullptr;
    QLabel *lblSn = nullptr, *lblName = nullptr, *lblGg = nullptr, *lblDw = nullptr, *lblBz = nullptr;
    QLabel *lblPlSn = nullptr, *lblPlName = nullptr, *lblPlDw = nullptr, *lblPlGg = nullptr;
    QGroupBox *candBox = nullptr, *billBox = nullptr;
    QWidget* goodsPanel = nullptr;
    Grid *candGrid = nullptr, *billGrid = nullptr, *goodsGrid = nullptr;
    QPushButton* btnIo = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void refresh();
    void setPlGoods();   // the focused candidate's labels
    void setPlCaption(); // the two group captions
    void addComponentCode(const QString& comp, bool quick);
    void deleteLineId(const QString& id);
    bool startDrag(Grid* from, const QPoint& pos);

    QString m_product, m_productName;
    DataSet m_cand, m_bill, m_goodsD;
    std::unique_ptr<DataSetModel> m_candModel, m_billModel, m_goodsModel;
    QPoint m_pressPos;
    Grid* m_pressGrid = nullptr;
};

// One component line: warehouse, quantity, note. Modes by gOpenMode.
class TF_Cppl_Sele : public CardDialog {
    Q_OBJECT
public:
    explicit TF_Cppl_Sele(QWidget* parent = nullptr);
    void FormActivate() override;
    void btnOKClick();

    QComboBox* comCk = nullptr;
    QDoubleSpinBox* tsl = nullptr;
    QLineEdit* tnote = nullptr;
    QLabel* lblGoods = nullptr;
    // Set by the opener: the product and, for a change, the row.
    QString product, rowId, rowCk;
    double rowSl = 1;
    QString rowNote;

protected:
    void btnSaveClick() override { btnOKClick(); }
};

// The kit picker: a kit and a number of sets; gDlgResult "ok" on F5 or a double click.
class TF_Spxs_Clsele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxs_Clsele(QWidget* parent = nullptr);
    ~TF_Spxs_Clsele() override;
    void FormActivate();
    void setPlxx(int kitRow); // a click on a kit
    void btnOKClick();

    QLineEdit *tfind = nullptr, *gsn = nullptr, *gname = nullptr, *tsl = nullptr;
    Grid *kitGrid = nullptr, *lineGrid = nullptr;
    DataSet& kits() { return m_kits; }
    DataSet& lines() { return m_lines; }

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    DataSet m_kits, m_lines;
    std::unique_ptr<DataSetModel> m_kitModel, m_lineModel;
};

} // namespace velko
