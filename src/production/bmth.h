#pragma once
// "部门退回" (TF_Bmth): the document window of the frame for department
// returns, whose pending and query tabs also hold the scrap reports, with a
// fourth tab "待退回单据查询" of the requisitions that still have goods out;
// the requisition-line picker TF_Bmth_Add and the line editor TF_Bmth_Sele.
#include "core/dataset.h"
#include "production/scrk.h"

#include <QDialog>
#include <functional>

class QDateEdit;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace velko {

class DataSetModel;
class Grid;

const doc::DocForms& bmthForms();

// The return a picker or editor serves: the entry or the pending document.
struct BmthTarget {
    bool pending = false;
    QString djh, ckSn, deSn, date; // date "yyyy-MM-dd"
};

class TF_Bmth : public ProdWindow {
    Q_OBJECT
public:
    explicit TF_Bmth(QWidget* parent = nullptr);
    ~TF_Bmth() override;
    static TF_Bmth* instance();
    // By gDjMode: the entry ("bmth") or the pending document ("bmthsh").
    BmthTarget target();

    // "待退回单据查询".
    void btnSearch4Click();
    void showOpenLines();
    void btn_Zdrk4Click();
    void btn_QxckClick();

    QWidget* cxTab4 = nullptr;
    QDateEdit *tdate41 = nullptr, *tdate42 = nullptr;
    QLineEdit *tBmmc4 = nullptr, *tKey4 = nullptr;
    QPushButton *btnSearch4 = nullptr, *btn_Zdrk4 = nullptr, *btn_Qxck = nullptr, *btn_Export4 = nullptr,
                *btn_Exit4 = nullptr;
    Grid *cxGrid41View = nullptr, *cxGrid42View = nullptr;
    DataSet Q_Bmlycx1, Q_Bmlycx2;

private:
    DataSetModel *m_cx1Model = nullptr, *m_cx2Model = nullptr;
};

class TF_Bmth_Add : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bmth_Add(QWidget* parent = nullptr);
    ~TF_Bmth_Add() override;
    static TF_Bmth_Add* instance();

    void FormActivate();
    // The open lines of the visible tab: all of them, or of the class chosen in the tree.
    void loadLines();
    void search();
    // The list of the visible tab and its grid.
    DataSet& lines();
    Grid* linesGrid() const;
    void btnSeleClick();
    void quickAdd(int row);
    void btnZdrkClick();
    void btnModiClick();
    void btnDelClick();
    void btnDelAllClick();
    void btnOKClick();
    const BmthTarget& target() const { return m_target; }
    DataSet& staged() { return Q_Tempspxf; }
    void openStaged();

    QLabel* Label5 = nullptr;
    QLineEdit* tkey = nullptr;
    QTabWidget* cxPage = nullptr;
    QTreeWidget* DBTreeView = nullptr;
    Grid *cxGridView = nullptr, *cxGridGoods2View = nullptr, *cxGrid1View = nullptr;
    QPushButton *btnSele = nullptr, *btnZdrk = nullptr, *btnModi = nullptr, *btnDel = nullptr, *btnDelAll = nullptr,
                *btnOK = nullptr, *btnCancel = nullptr;
    DataSet Q_GoodsJh, Q_Goods2, Q_Tempspxf;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void reject() override;

private:
    // The line editor in `mode` for requisition line `reqId`; the staged rows shown again.
    void openEditor(const QString& mode, const QString& reqId);
    // Runs `write` with the number the lines go to, in one operation with
    // the head's totals of a pending target; false, the operator told why,
    // when another PC approved, moved or deleted that target meanwhile.
    bool writeToTarget(const std::function<void(const QString& djh)>& write);
    BmthTarget m_target;
    DataSetModel *m_linesModel = nullptr, *m_lines2Model = nullptr, *m_stagedModel = nullptr;
};

// Modes (gOpenMode): "bmly" an entry line, "bmly_add" a requisition line to
// stage, "bmly_modi" a staged row, "modish" a pending document's line (the
// window opens it with the kind's tag and the tag + "_modish" for these two);
// gPickedSn the requisition line's id, gPickedId the row edited.
class TF_Bmth_Sele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Bmth_Sele(QWidget* parent = nullptr);
    void FormActivate();
    void btnOKClick();

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gkc = nullptr, *tlysl = nullptr,
           *thhsl = nullptr, *tkysl = nullptr, *tgldjh = nullptr, *gsccs = nullptr, *colorname = nullptr, *gbz = nullptr;
    QLineEdit *tgpjjj = nullptr, *tsl = nullptr, *tnote = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QFormLayout* m_form = nullptr;
    qint64 m_reqId = 0, m_rowId = 0;
    QString m_mode;
};

} // namespace velko
