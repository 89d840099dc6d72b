#pragma once
// The goods card: TF_Spxxgl_Add (new goods, opened by the goods list and by
// the purchase and sales forms through openForm) and TF_Spxxgl_Modi (the
// goods list's current goods) are one class with a mode. The rules live in
// masterdata/goods.h; the card gathers the input and shows the result.
//
// Hand-offs: gDjMode tells the add card who opened it ("spxxgl" keeps the
// card open for the next goods; "cgjh", "cgjhsh", "spxs", "spxssh" close it
// after a save with the new code in gPickedSn and the opening quantity in
// gDlgFlag); gDlgResult holds the id of a goods to copy (paste in the list).
#include "core/cardframe.h"
#include "core/dataset.h"
#include "masterdata/goods.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;
class QWidget;

namespace velko {

class ClassTree;
class DataSetModel;
class Grid;
class PickBackEntry;

class TF_Spxxgl_Add : public CardDialog {
    Q_OBJECT
public:
    // `goodsId`: the goods the modify card edits.
    TF_Spxxgl_Add(CardMode mode, QWidget* parent = nullptr, const QString& goodsId = {});
    ~TF_Spxxgl_Add() override;

    QString tag() const { return isAdd() ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_modi"); }
    // Base unit, main barcode and goods code for the unit and barcode dialogs.
    CardContext context() const;
    // The card's prices in the order g_jj, g_sj, g_sj1..g_sj5, g_lsj.
    QVector<double> cardPrices() const;
    // Called after each goods the add card saves (the list queries again).
    void setAfterSave(std::function<void()> f) { m_afterSave = std::move(f); }

    // Controls (public for the tests and the dialogs that read the card).
    QTabWidget* tabs = nullptr;
    QLineEdit *tgcname = nullptr, *tsn = nullptr, *tname = nullptr, *tsptm = nullptr;
    QComboBox *comDw = nullptr, *comGg = nullptr, *comColor = nullptr, *comHj = nullptr, *comCk = nullptr;
    QLineEdit *tzdkc = nullptr, *tjj = nullptr, *tsj = nullptr, *tlsj = nullptr, *tqc = nullptr;
    QLineEdit* tsjLevels[5] = {};
    QLineEdit *tsccs = nullptr, *tbz = nullptr, *ttc = nullptr, *tpath = nullptr;
    QComboBox* comTclb = nullptr;
    QLabel *lblTc = nullptr, *lblTcUnit = nullptr, *picBox = nullptr;
    QCheckBox *chkZp = nullptr, *chkGdcbj = nullptr, *chkCm = nullptr, *chkSameTc = nullptr;
    QToolButton* btnPic = nullptr;
    QPushButton *btnClass = nullptr, *btnClassOk = nullptr, *btnClassExit = nullptr, *btnClassOp = nullptr;
    QWidget* classPanel = nullptr;
    QWidget* qcPanel = nullptr;
    ClassTree* tree = nullptr;
    Grid *gridDw = nullptr, *gridTm = nullptr;
    QPushButton *btnAdddw = nullptr, *btnModidw = nullptr, *btnDeledw = nullptr;
    QPushButton *btnAddtm = nullptr, *btnModitm = nullptr, *btnDeletm = nullptr;

    // Handlers.
    void setGoodsSN();
    void setTm();
    void ComDwChange();
    void comTcblChange();
    void btnRPzClick();  // 拍照
    void btnRLlClick();  // 浏览
    void btnRQcClick();  // 清除
    void btnUploadClick(); // the add card's "操作" itself
    void btn_AdddwClick();
    void btn_ModidwClick();
    void btn_DeledwClick();
    void btn_AddtmClick();
    void btn_ModitmClick();
    void btn_DeletmClick();
    void openDictionary(const QString& formKey);
    void reopenGrids();
    // Shows a picture file in the picture box (empty: clears it).
    void showPicture(const QString& file);
    // Chooses a file as the card's picture (the browse dialog's result).
    void choosePicture(const QString& file);

protected:
    void FormActivate() override;
    void btnSaveClick() override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void done(int r) override;

private:
    void buildLayout();
    QWidget* buildBasicTab();
    QWidget* buildUnitTab();
    GoodsInput gather() const;
    void focusField(const QString& field);
    void resetFields(bool all);
    void applyVisibility();
    void fillLists();
    void loadGoods();
    void copyFrom(const QString& sourceId);

    QString m_goodsId;    // modify card: the goods
    QString m_oldSn;
    QString m_gcSn;
    int m_gcCid = 0;
    QString m_copySource; // add card: gDlgResult at activation
    QString m_pendingPhoto;
    DataSet m_dw, m_tm;
    DataSetModel *m_dwModel = nullptr, *m_tmModel = nullptr;
    std::vector<std::unique_ptr<PickBackEntry>> m_picks;
    std::function<void()> m_afterSave;
};

} // namespace velko
