#pragma once
// The splash window shown while the program starts: three messages, one a
// second, then it closes by itself.
#include <QDialog>

class QLabel;
class QTimer;

namespace velko {

class TF_Loading : public QDialog {
    Q_OBJECT
public:
    explicit TF_Loading(QWidget* parent = nullptr);

    // Caption, first message, the timer; the old platform's steps.
    void FormActivate();
    // One step of the timer: the second and third message, then the close.
    void Timer1Timer();

    int step() const { return m_step; }

    QLabel* lMsg = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    QPixmap m_picture;
    int m_step = 0;
};

} // namespace velko
