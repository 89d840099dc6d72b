/*
 * Shows a fixed-size window of five picture buttons built from one table, each leading to a
 * maintenance form. A click passes through guardedSlot to its handler, which tests the right and
 * then opens the form by its class name. Three handlers test a numbered "qtcz" right and explain a
 * refusal; the other two depend on adminStillHeld and simply return when it fails.
 */
#include "admin/xtwh.h"

#include "core/apperror.h"
#include "core/navigation.h"
#include "core/rights.h"
#include "platform/prompt.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace velko {

namespace {

// The picture of a tool: a tile that names it.
QPixmap toolPicture(const QString& name, const QColor& color)
{
    const int w = 150, h = 96;
    // Twice the pixels with a ratio of 2: drawing still uses 150 x 96 coordinates but stays sharp
    // on dense screens. The ratio must be set before the painter starts.
    QPixmap pm(w * 2, h * 2);
    pm.setDevicePixelRatio(2);
    // A new pixmap has undefined content, which would show around the rounded corners.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, h);
    g.setColorAt(0, color.lighter(120));
    g.setColorAt(1, color.darker(110));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(2, 2, w - 4, h - 4), 14, 14);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 6, w, 52), Qt::AlignCenter, name.left(1));
    f.setPixelSize(17);
    // The painter holds its own copy of the font, so the smaller size takes effect only when set
    // again.
    p.setFont(f);
    p.drawText(QRectF(0, 56, w, 30), Qt::AlignCenter, name);
    return pm;
}

// Returns void so that a handler can refuse and leave in one statement. `what` brings its own "！".
void refuse(const QString& what)
{
    prompt().information(kCaptionSystem, QStringLiteral("您没有权限进行") + what);
}

} // namespace

TF_Xtwh::TF_Xtwh(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Xtwh"));
    setWindowTitle(QStringLiteral("系统维护"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(18);
    // `button` points at the member that receives the new button, `click` at its handler.
    struct Def {
        QToolButton** button;
        const char* name;
        const char* tool;
        QRgb color;
        int row, col;
        void (TF_Xtwh::*click)();
    };
    const Def defs[] = {
        {&btn_Menu6_Btn9, "btn_Menu6_Btn9", "报表设计", 0x8e44ad, 0, 0, &TF_Xtwh::btn_Menu6_Btn9Click},
        {&btn_Menu6_BtnD, "btn_Menu6_BtnD", "数据清理", 0xc0392b, 0, 1, &TF_Xtwh::btn_Menu6_BtnDClick},
        {&btn_Menu6_BtnG, "btn_Menu6_BtnG", "查看日志", 0x2e86de, 0, 2, &TF_Xtwh::btn_Menu6_BtnGClick},
        {&btn_Menu6_BtnF, "btn_Menu6_BtnF", "数据结算", 0x16a085, 1, 0, &TF_Xtwh::btn_Menu6_BtnFClick},
        {&btn_Menu6_BtnB, "btn_Menu6_BtnB", "条码打印", 0xd35400, 1, 1, &TF_Xtwh::btn_Menu6_BtnBClick},
    };
    for (const Def& d : defs) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setCursor(Qt::PointingHandCursor);
        b->setAutoRaise(true);
        // QColor ignores the alpha of a QRgb, so the table's six-digit values come out opaque.
        b->setIcon(QIcon(toolPicture(QString::fromUtf8(d.tool), QColor(d.color))));
        b->setIconSize(QSize(150, 96));
        b->setToolTip(QString::fromUtf8(d.tool));
        grid->addWidget(b, d.row, d.col);
        *d.button = b;
        // Copied because the table is gone once the constructor returns, long before a click.
        auto click = d.click;
        connect(b, &QToolButton::clicked, this, guardedSlot([this, click] { (this->*click)(); }));
    }
    // Must follow the loop, as the size hint depends on the buttons in the grid.
    setFixedSize(sizeHint());
}

void TF_Xtwh::btn_Menu6_Btn9Click()
{
    if (!checkRight(QStringLiteral("qtcz"), 19))
        return refuse(QStringLiteral("报表设计！"));
    openForm(QStringLiteral("TF_Bbsj"), this, QStringLiteral("报表设计"));
}

// No message is shown from here when the test fails.
void TF_Xtwh::btn_Menu6_BtnDClick()
{
    if (!adminStillHeld())
        return;
    openForm(QStringLiteral("TF_Sjql"), this, QStringLiteral("软件数据清理(系统初始化)"));
}

void TF_Xtwh::btn_Menu6_BtnGClick()
{
    if (!checkRight(QStringLiteral("qtcz"), 10))
        return refuse(QStringLiteral("查看日志！"));
    openForm(QStringLiteral("TF_ViewLog"), this, QStringLiteral("查看日志"));
}

void TF_Xtwh::btn_Menu6_BtnFClick()
{
    if (!adminStillHeld())
        return;
    openForm(QStringLiteral("TF_Nzjs"), this, QStringLiteral("数据结算"));
}

void TF_Xtwh::btn_Menu6_BtnBClick()
{
    if (!checkRight(QStringLiteral("qtcz"), 14))
        return refuse(QStringLiteral("条码打印！"));
    openForm(QStringLiteral("TF_Tmdy"), this, QStringLiteral("条码打印"));
}

// Keys other than Escape must reach QDialog, or its own key handling would be lost.
void TF_Xtwh::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
