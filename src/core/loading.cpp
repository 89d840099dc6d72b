/*
 * Paints the start-up picture once, in the constructor, and shows it behind a message label while
 * a timer runs the sequence. Showing the window calls FormActivate, which resets m_step to 1 and
 * starts the timer; each tick calls Timer1Timer, which uses m_step to choose the next message and
 * finally accepts the dialog.
 */
#include "core/loading.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "platform/appdir.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace velko {

namespace {

constexpr int kWidth = 500;
constexpr int kHeight = 300;

// Painted back to front. The gradient must come first and cover everything, because a new QPixmap
// has undefined contents.
QPixmap splashPicture()
{
    QPixmap pm(kWidth, kHeight);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, kWidth, kHeight);
    g.setColorAt(0, QColor(0x15, 0x3a, 0x6e));
    g.setColorAt(0.6, QColor(0x1f, 0x5f, 0xa8));
    g.setColorAt(1, QColor(0x2c, 0x9a, 0xd6));
    p.fillRect(pm.rect(), g);

    // Bars of a small chart rising to the right: the product's business.
    p.setPen(Qt::NoPen);
    const int base = 232;
    const int heights[] = {38, 58, 50, 84, 72, 110, 132};
    for (int i = 0; i < 7; ++i) {
        p.setBrush(QColor(255, 255, 255, 28 + i * 8));
        // Bars stand on base, so the top is base minus the height: the last one starts at x 300 +
        // 6 * 26 = 456, y 232 - 132 = 100.
        p.drawRoundedRect(QRectF(300 + i * 26, base - heights[i], 18, heights[i]), 3, 3);
    }
    QPainterPath trend;
    trend.moveTo(300, base - 50);
    trend.cubicTo(360, base - 60, 400, base - 110, 480, base - 150);
    p.setPen(QPen(QColor(255, 214, 102), 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(trend);

    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(36, 70, 440, 48), Qt::AlignLeft | Qt::AlignVCenter, gBrand);
    f.setPixelSize(26);
    p.setFont(f);
    p.drawText(QRect(36, 116, 440, 40), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Velko管理系统"));
    f.setPixelSize(13);
    f.setBold(false);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 200));
    p.drawText(QRect(38, 158, 300, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("采购 · 销售 · 库存 · 财务"));
    p.drawText(QRect(kWidth - 140, 14, 124, 20), Qt::AlignRight | Qt::AlignVCenter, gVersionLabel);

    p.fillRect(QRect(0, kHeight - 44, kWidth, 44), QColor(0, 0, 0, 60));
    return pm;
}

} // namespace

TF_Loading::TF_Loading(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Loading"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFixedSize(kWidth, kHeight);
    setSoftInfo();
    // The texts become part of the pixmap, so gBrand and gVersionLabel must have their values by
    // now; later changes do not reach it.
    m_picture = splashPicture();

    lMsg = new QLabel(this);
    lMsg->setObjectName(QStringLiteral("lMsg"));
    lMsg->setGeometry(24, kHeight - 38, kWidth - 48, 32);
    lMsg->setStyleSheet(QStringLiteral("color:white; background:transparent;"));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, guardedSlot([this] { Timer1Timer(); }));

    // Subtracting the window's own centre gives its top-left corner: on a 1920 x 1040 area at the
    // origin, (959, 519) - (249, 149) = (710, 370).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TF_Loading::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A spontaneous event comes from the window system, such as a restore, and must not restart
    // the sequence.
    if (!e->spontaneous())
        FormActivate();
}

void TF_Loading::FormActivate()
{
    // The program keeps its own date formats whatever the PC's are; the
    // registry flag and the engine library of the old platform have no
    // counterpart here.
    applyLegacyPlatformSteps();
    setSoftInfo();
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统"));
    m_step = 1;
    Timer1->setInterval(1000);
    Timer1->start();
    lMsg->setText(QStringLiteral("正在装载系统......"));
}

void TF_Loading::Timer1Timer()
{
    // Ticks come 1, 2 and 3 seconds after FormActivate: second message, third message, close.
    switch (m_step) {
    case 1:
        lMsg->setText(QStringLiteral("正在设置环境参数......"));
        m_step = 2;
        break;
    case 2:
        lMsg->setText(QStringLiteral("系统即将启动......"));
        m_step = 3;
        break;
    default:
        Timer1->stop();
        m_step = 0;
        accept();
        break;
    }
}

void TF_Loading::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(rect(), m_picture);
}

} // namespace velko
