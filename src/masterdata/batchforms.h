/*
 * Declares the goods batch tools as separate dialogs, each with one click method that does its
 * work. The input and result widgets are public pointers, so code outside a dialog can set or read
 * them, and they are null until something assigns them. All but the category move dialog also
 * override keyPressEvent to handle keys themselves.
 */
#pragma once
// The six goods batch tools opened from the goods list: TF_Spxxgl_JmModi
// "简码修改", TF_Spxxgl_Zdkc "批量设置库存下限", TF_Spxxgl_Pfj "批量定义批发价",
// TF_Spxxgl_Move "商品类别移动", TF_Spxxgl_Class "修改商品类别" and
// TF_Spxxgl_Dele "批量删除商品". They read goodsListPick() and call goodsbatch.h.
#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velko {

// Only pointers to ClassTree are held here, so a source file that calls into a tree must include
// its full definition.
class ClassTree;

class TF_Spxxgl_JmModi : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_JmModi(QWidget* parent = nullptr);
    void btnSaveClick();
    QLineEdit* tjm = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TF_Spxxgl_Zdkc : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Zdkc(QWidget* parent = nullptr);
    void btnOkClick();
    QDoubleSpinBox* tkc = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TF_Spxxgl_Pfj : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Pfj(QWidget* parent = nullptr);
    void btnSaveClick();
    QComboBox *comTarget = nullptr, *comSource = nullptr, *comScope = nullptr;
    QDoubleSpinBox* tfactor = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class TF_Spxxgl_Move : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Move(QWidget* parent = nullptr);
    void btnMoveClick();
    ClassTree* tree = nullptr;
    QComboBox* comPlace = nullptr;
    QLabel *lblMoved = nullptr, *lblTarget = nullptr;
};

class TF_Spxxgl_Class : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Class(QWidget* parent = nullptr);
    void btnOkClick();
    ClassTree* tree = nullptr;
    QLabel* lblClass = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // QDialog also calls reject() when the window is closed from its title bar, so this override
    // covers more than a cancel button.
    void reject() override;

private:
    QString m_code;
};

class TF_Spxxgl_Dele : public QDialog {
    Q_OBJECT
public:
    explicit TF_Spxxgl_Dele(QWidget* parent = nullptr);
    void btnDeleClick();
    QPlainTextEdit* result = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velko
