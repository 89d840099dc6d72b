#pragma once
// The print-style chooser: which template prints a sale or a purchase
// receipt. The choice is made on clicking a button and handed back in
// gPrinSpxs / gPrinCgjh; the caller sets gPrinType first.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;

namespace velko {

class TF_PrinSele : public QDialog {
    Q_OBJECT
public:
    explicit TF_PrinSele(QWidget* parent = nullptr);

    // Sets the window up from gPrinType and the current template names.
    void FormActivate();

    QRadioButton* rPrin1 = nullptr;
    QRadioButton* rPrin2 = nullptr;
    QRadioButton* rPrin3 = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnExit = nullptr;

    void rPrin1Click();
    void rPrin2Click();
    void rPrin3Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // The template of button `index` (0..2) becomes the kind's choice.
    void choose(int index);

    QLabel* m_label = nullptr;
    bool m_activated = false;
};

// The caller's protocol in one call: sets gPrinType to `type` ("spxs" or
// "cgjh"), shows the chooser modally, clears gPrinType and returns the
// chosen template file.
QString choosePrintStyle(const QString& type, QWidget* parent = nullptr);

} // namespace velko
