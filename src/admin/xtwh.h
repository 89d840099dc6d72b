#pragma once
// "系统维护": the maintenance tools behind picture buttons, each with its own
// right test.
#include <QDialog>

class QToolButton;

namespace velko {

class TF_Xtwh : public QDialog {
    Q_OBJECT
public:
    explicit TF_Xtwh(QWidget* parent = nullptr);

    void btn_Menu6_Btn9Click(); // report design
    void btn_Menu6_BtnDClick(); // data clean-up
    void btn_Menu6_BtnGClick(); // log viewer
    void btn_Menu6_BtnFClick(); // year-end closing
    void btn_Menu6_BtnBClick(); // barcode labels

    QToolButton *btn_Menu6_Btn9 = nullptr, *btn_Menu6_BtnD = nullptr, *btn_Menu6_BtnG = nullptr,
                *btn_Menu6_BtnF = nullptr, *btn_Menu6_BtnB = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

} // namespace velko
