#pragma once
// Opening stock "库存商品期初建帐" (TF_Qcjz): the goods catalogue of the
// chosen warehouse (all goods, or by class) beside the goods that have
// stock rows there; adding one goods, the batch, modifying and deleting
// entries through the opening-stock service (posting/openingstock.h), the
// dialogs TF_Qcjz_Add, TF_Qcjz_Pl and TF_Qcjz_Dele.
#include "core/dataset.h"
#include "docframe/doclists.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace velko {

class ClassTree;
class Grid;

// The goods with a stock row in warehouse `ckSn`, with `ggsn` not empty
// when the goods has had business there; ordered by `order` (a column of
// the list, "" for class and id, with " desc" when descending).
doc::BoundSql qcjzStockSql(const QString& ckSn, const QString& order = {});
// The enabled goods (of class `gcSn`, all when empty) with `gsn` not empty
// when they have a stock row in `ckSn`; by `order` (default the code).
doc::BoundSql qcjzGoodsSql(const QString& ckSn, const QString& gcSn, const QString& order = {});

class TF_Qcjz : public QDialog {
    Q_OBJECT
public:
    explicit TF_Qcjz(QWidget* parent = nullptr);
    ~TF_Qcjz() override;

    // False when there is no warehouse (the window then closes and the
    // warehouse list opens).
    bool FormActivate();
    void btnAddClick();
    void btnModiClick();
    void btnSearchClick();
    void btnPlAddClick();
    void deleteSelected();
    void seleGoods();
    void openGoods();

    QString ckSn() const;
    // The warehouse and the buttons.
    QComboBox* comCkxx = nullptr;
    QPushButton *btnAdd = nullptr, *btnModi = nullptr, *btnSearch = nullptr, *btnPlAdd = nullptr, *btnExit = nullptr;
    // The goods without stock rows: all, or by class.
    QLineEdit* tKey = nullptr;
    QTabWidget* cxPage = nullptr;
    ClassTree* DBTreeView = nullptr;
    Grid *cxGridGoods1View = nullptr, *cxGridGoods2View = nullptr;
    // The stock rows and their menu.
    QLineEdit* tkey2 = nullptr;
    Grid* cxGridView = nullptr;
    QMenu* popup = nullptr;
    DataSet& stock() { return m_kcsp; }
    DataSet& goods() { return cxPageIndex() == 0 ? m_goods1 : m_goods2; }
    Grid* goodsGrid() const;
    int cxPageIndex() const;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void openStock(const QString& order);
    void openGoodsOrdered(const QString& order);
    QString currentClassSn() const;
    DataSet m_kcsp, m_goods1, m_goods2;
    QString m_stockOrder, m_goodsOrder;
    bool m_settingUp = false;
    bool m_activated = false;
};

// One goods: add ("1") or modify ("2") quantity and cost price.
class TF_Qcjz_Add : public QDialog {
    Q_OBJECT
public:
    TF_Qcjz_Add(QWidget* parent, const QString& btnFlag, const QString& gSn, const QString& ckSn);
    void saveValue();
    QLineEdit *tsl = nullptr, *tcbj = nullptr;
    QLabel *gsn = nullptr, *gname = nullptr, *dwname = nullptr, *ckname = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_flag, m_gSn, m_ckSn;
};

// "批量建账": every goods of the class of `gSn` (or all goods) without a
// stock row in the warehouse, at one quantity and each goods' own g_jj.
class TF_Qcjz_Pl : public QDialog {
    Q_OBJECT
public:
    TF_Qcjz_Pl(QWidget* parent, const QString& gSn, const QString& ckSn);
    void btnOKClick();
    int done() const { return m_done; }
    QComboBox* comFw = nullptr;
    QLineEdit* tsl = nullptr;
    QLabel *lClass = nullptr, *lCk = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_gcSn, m_ckSn;
    int m_done = 0;
};

// "批量删除期初建账商品": the selected entries, goods with business kept and named.
class TF_Qcjz_Dele : public QDialog {
    Q_OBJECT
public:
    TF_Qcjz_Dele(QWidget* parent, const QString& ckSn, const QStringList& goods);
    void btnOKClick();
    QLabel* lNum = nullptr;
    QPlainTextEdit* tnote = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QString m_ckSn;
    QStringList m_goods;
};

} // namespace velko
