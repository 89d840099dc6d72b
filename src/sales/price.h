#pragma once
// The price chooser: one of the goods' six stored sales prices into the
// price field of the line editor that opened it (its labels gsn and gname,
// its price edit tgsj).
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velko {

class TF_Price : public QDialog {
    Q_OBJECT
public:
    explicit TF_Price(QWidget* parent = nullptr);

    void FormActivate();
    // Row `i` (0 preset price, 1..5 the price levels) into the caller's price; closes.
    void choose(int i);

    QLabel *gsn = nullptr, *gname = nullptr;
    QLineEdit* prices[6] = {};
    QPushButton* buttons[6] = {};
    QPushButton* btnExit = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    // The line editor that opened the chooser (the caller of gDlgResult).
    QWidget* caller() const;
};

} // namespace velko
