#pragma once
// The small dialogs of the goods card: one auxiliary unit (TF_Spxxgl_Dw),
// one extra barcode (TF_Spxxgl_Tm), the photo (TF_Spxxgl_Pic) and the
// picture viewer (TF_Spxxgl_Pic2). The mode comes in gOpenMode as the card
// sets it ("spxxgl_add", "spxxgl_modi" from the add card, "spxxgl_add2",
// "spxxgl_modi2" from the modify card).
#include "core/cardframe.h"

#include <QImage>

class QComboBox;
class QLabel;
class QLineEdit;

namespace velko {

class TF_Spxxgl_Add;
class PickBackEntry;

class TF_Spxxgl_Dw : public CardDialog {
    Q_OBJECT
public:
    // `rowId`: the edited row in the modify modes.
    TF_Spxxgl_Dw(TF_Spxxgl_Add* card, const QString& rowId, QWidget* parent = nullptr);
    ~TF_Spxxgl_Dw() override;
    QComboBox* comDw = nullptr;
    QLineEdit *tzhxs = nullptr, *tsptm = nullptr;
    QLineEdit* prices[8] = {}; // g_jj, g_sj, g_sj1..g_sj5, g_lsj

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    void factorChanged();
    TF_Spxxgl_Add* m_card;
    QString m_mode, m_rowId;
    QLabel* m_levelLabels[6] = {};
    std::unique_ptr<PickBackEntry> m_pick;
};

class TF_Spxxgl_Tm : public CardDialog {
    Q_OBJECT
public:
    TF_Spxxgl_Tm(TF_Spxxgl_Add* card, const QString& rowId, QWidget* parent = nullptr);
    QLineEdit *tsptm = nullptr, *tbz = nullptr;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    TF_Spxxgl_Add* m_card;
    QString m_mode, m_rowId;
};

// The photo dialog. There is no camera support in this build: "拍照" stays
// disabled and "保存" hands back the picture that is there (gZdxsDjh).
class TF_Spxxgl_Pic : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic(QWidget* parent = nullptr);
    QLabel* picBox = nullptr;
    QPushButton *btnPz = nullptr, *btnSave = nullptr, *btnExit = nullptr;
    // Stores a chosen file as picture/<targetName> (the card's save).
    static bool savePic(const QString& source, const QString& targetName);
    // Takes `frame` as if the camera had captured it (and "拍照" had been pressed).
    void takeFrame(const QImage& frame);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void btnSaveClick();
    QImage m_frame;
    bool m_taken = false;
};

class TF_Spxxgl_Pic2 : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pic2(QWidget* parent = nullptr);
    QLabel* picBox = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velko
