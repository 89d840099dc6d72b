#pragma once
// "条码打印": the label queue (jxc_tm), its picker and the label print
// through report/txm.fr3; "条码数量" edits one queued quantity.
#include "admin/toolforms.h"
#include "core/dataset.h"
#include "platform/barcode.h"
#include "platform/report_data.h"

#include <QFrame>

class QLineEdit;
class QSpinBox;
class QLabel;

namespace velko {
namespace report {
struct ReportObject;
struct ReportTemplate;
}

class DataSetModel;
class Grid;

// ---- Service -------------------------------------------------------------------

// True when the goods code exists (any goods, with or without a barcode).
bool goodsExists(const QString& code);
bool isQueued(const QString& code);
// Adds `qty` labels of the goods: raised when queued, else a new queue row. One transaction.
void queueGoods(const QString& code, int qty);
void setQueueQuantity(qint64 id, int qty);
void deleteQueued(const QString& code);
// The label rows: the queued goods in queue order, each repeated as many
// times as its quantity (0 or less: none), with tm_code = its own barcode
// and every field of its own goods row; the goods of `leaveOut` get none.
// Also rewrites jxc_txm with one row per label. One transaction.
report::ReportTable buildLabelRows(const QStringList& leaveOut = {});
// The fields a label row offers: tm_code and every field of the goods.
QStringList labelFieldNames();

// A queued goods whose barcode the label's barcode cannot carry.
struct RefusedLabel {
    QString sn, name, code;
    BarcodeCheck check;
};
// The label template's barcode of tm_code (or g_sptm; its first barcode
// when none names them); null without a barcode.
const report::ReportObject* labelBarcode(const report::ReportTemplate& t);
// The queued goods with labels to print whose barcode `symbology` cannot
// carry as it stands, or, with a valid `sizeMm`, whose bars do not fit
// there; in queue order. Goods without a barcode print their label without bars.
QVector<RefusedLabel> refusedLabels(const QString& symbology, const QSizeF& sizeMm = QSizeF());
// The operator's message that lists them and says why.
QString refusedLabelsMessage(const QVector<RefusedLabel>& refused, const QString& symbology, bool othersPrint);

// The labels printed through report/txm.fr3 (preview). The goods whose
// barcode cannot be printed are named first and left out; nothing is shown
// when no label is left. Returns the number of labels.
int printLabels(QWidget* parent = nullptr);

inline const QString kLabelDataSet = QStringLiteral("frxDBDataset1");
inline const QString kLabelTemplate = QStringLiteral("txm.fr3");

// ---- Windows -------------------------------------------------------------------

class TF_Tmdy_Modi : public ToolDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy_Modi(QWidget* parent = nullptr);
    void setRow(qint64 id, const QString& sn, int qty);
    void btnSaveClick();

    QLabel* lsn = nullptr;
    QSpinBox* tsl = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExit = nullptr;

protected:
    void okKey() override { btnSaveClick(); }

private:
    qint64 m_id = 0;
};

class TF_Tmdy : public ToolDialog {
    Q_OBJECT
public:
    explicit TF_Tmdy(QWidget* parent = nullptr);
    ~TF_Tmdy() override;

    void FormActivate();
    void btnAddClick();
    void btnSeleClick();
    void btnOKClick(); // the picker's 确定
    void btn_ModiClick();
    void btn_DeleClick();
    void btn_PrinClick();
    void btn_SetClick();
    void showPicker();
    void hidePicker();

    QPushButton* btn_Modi = nullptr;
    QPushButton* btn_Dele = nullptr;
    QPushButton* btn_Exit = nullptr;
    QPushButton* btn_Prin = nullptr;
    QPushButton* btn_Set = nullptr;
    QLineEdit* tgsn = nullptr;
    QPushButton* btnSele = nullptr;
    QSpinBox* tsl = nullptr;
    QPushButton* btnAdd = nullptr;
    Grid* cxGrid1View = nullptr;
    QFrame* pickerPanel = nullptr;
    Grid* cxGrid2View = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit2 = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void openQueue();
    void showQueued(const QString& code);
    DataSet Q_Tm;
    DataSet Q_Goods8;
    DataSetModel* m_tmModel = nullptr;
    DataSetModel* m_goodsModel = nullptr;
};

} // namespace velko
