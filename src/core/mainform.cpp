/*
 * Builds the main window (top bar, menu column, six panels of function tiles, status bar) and runs
 * its life from login to exit. Each button is made by makeButton and recorded in one map and one
 * ordered list; keyboard order, arrow keys, sizing and panel switching then choose buttons from
 * these by property or name. FormShow runs the login and reports whether it succeeded, and
 * FormActivate loads role and parameters and shows the window the first time. FormActivate runs
 * again after a window opened by a button returns, so it has to stand repetition. Leaving goes
 * through closeEvent and FormClose, which asks, logs, backs up where configured and sets gClosing
 * to "1".
 */
#include "core/mainform.h"

#include "core/apperror.h"
#include "core/backup.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/rights.h"
#include "core/skinstore.h"
#include "platform/appdir.h"
#include "platform/clock.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"
#include "platform/skin.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace velko {

namespace {

// What F_MainForm() returns: set at the start of the constructor and cleared in the destructor, so
// it is null outside the window's life.
TF_MainForm* g_mainForm = nullptr;

// Picture of a function button: a coloured tile with one character.
QPixmap tileIcon(const QString& glyph, const QColor& color, int size)
{
    // Twice the pixels with a device pixel ratio of 2: the drawing below works in logical units,
    // and a tile of size 52 becomes an image of 104 by 104 that stays sharp on scaled screens.
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    // A new pixmap has undefined contents, so without this fill the corners outside the rounded
    // shape could show garbage.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, color.lighter(118));
    g.setColorAt(1, color.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.22, size * 0.22);
    // A faint white band over the upper 48 % lies on top of the gradient and gives the tile its
    // gloss.
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawRoundedRect(QRectF(1, 1, size - 2, (size - 2) * 0.48), size * 0.22, size * 0.22);
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(int(size * 0.5));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    return pm;
}

// Picture of a top-bar button: a light ring with one character.
QPixmap barIcon(const QString& glyph, int size)
{
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.6));
    p.setBrush(QColor(255, 255, 255, 36));
    // The inset leaves room for the pen. At size 26 the circle runs from 1.5 to 24.5 and its line
    // of 1.6 from 0.7 to 25.3, so no edge is cut off.
    p.drawEllipse(QRectF(1.5, 1.5, size - 3, size - 3));
    p.setPen(Qt::white);
    QFont f;
    f.setPixelSize(int(size * 0.52));
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, glyph);
    return pm;
}

// The background tile "bg": a quiet pattern under the panels.
QPixmap backgroundTile()
{
    // The two dots sit 24 apart in both directions, half of the 48 pixel tile, so the pattern
    // continues across tile borders without a visible seam.
    QPixmap pm(48, 48);
    pm.fill(QColor(0xe9, 0xef, 0xf6));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xdb, 0xe4, 0xef));
    p.drawEllipse(QPointF(12, 12), 1.6, 1.6);
    p.drawEllipse(QPointF(36, 36), 1.6, 1.6);
    return pm;
}

// Key of the table is the button name as used in panelDefs. Glyphs are UTF-8 bytes and must be
// decoded as such.
struct TileLook {
    const char* name;
    const char* glyph;
    QRgb color;
};

// Glyph and colour of every function button.
const TileLook kTileLooks[] = {
    {"btn_Menu1_Btn7", "订", 0x3b7dd8}, {"btn_Menu1_Btn1", "进", 0x2e86de}, {"btn_Menu1_Btn8", "进", 0x2e86de},
    {"btn_Menu1_Btn2", "退", 0xe67e22}, {"btn_Menu1_Btn9", "退", 0xe67e22}, {"btn_Menu1_Btn5", "产", 0x16a085},
    {"btn_Menu1_Btn4", "还", 0xd35400}, {"btn_Menu1_Btn3", "统", 0x8e44ad}, {"btn_Menu1_Btn6", "析", 0x9b59b6},
    {"btn_Menu2_Btn3", "订", 0x3b7dd8}, {"btn_Menu2_Btn1", "销", 0x27ae60}, {"btn_Menu2_Btn8", "销", 0x27ae60},
    {"btn_Menu2_Btn4", "退", 0xe67e22}, {"btn_Menu2_Btn9", "退", 0xe67e22}, {"btn_Menu2_Btn5", "领", 0x16a085},
    {"btn_Menu2_Btn2", "回", 0xd35400}, {"btn_Menu2_Btn6", "统", 0x8e44ad}, {"btn_Menu2_Btn7", "析", 0x9b59b6},
    {"btn_Menu3_Btn1", "调", 0x2e86de}, {"btn_Menu3_Btn3", "损", 0xc0392b}, {"btn_Menu3_Btn4", "盘", 0x16a085},
    {"btn_Menu3_Btn6", "警", 0xe74c3c}, {"btn_Menu4_Btn1", "明", 0x2e86de}, {"btn_Menu4_Btn2", "汇", 0x3b7dd8},
    {"btn_Menu4_Btn3", "收", 0x16a085}, {"btn_Menu4_Btn4", "发", 0x27ae60}, {"btn_Menu4_Btn5", "本", 0xd35400},
    {"btn_Menu4_Btn6", "利", 0xc0392b}, {"btn_Menu4_Btn7", "员", 0x8e44ad}, {"btn_Menu4_Btn8", "领", 0x16a085},
    {"btn_Menu6_Btn1", "商", 0x2e86de}, {"btn_Menu6_Btn2", "供", 0x16a085}, {"btn_Menu6_Btn3", "客", 0x27ae60},
    {"btn_Menu6_Btn8", "仓", 0xd35400}, {"btn_Menu6_Btn9", "员", 0x8e44ad}, {"btn_Menu6_Btn4", "部", 0x3b7dd8},
    {"btn_Menu6_Btn5", "设", 0x34495e}, {"btn_Menu6_Btn6", "操", 0x2c3e50}, {"btn_Menu6_Btn7", "角", 0x7f8c8d},
    {"btn_Menu6_BtnA", "初", 0x16a085}, {"btn_Menu6_BtnB", "备", 0xc0392b}, {"btn_Menu6_BtnC", "帐", 0x2e86de},
    {"btn_Menu6_BtnD", "维", 0x7f8c8d}, {"btn_Menu8_Btn1", "应", 0x2e86de}, {"btn_Menu8_Btn2", "收", 0x27ae60},
    {"btn_Menu8_Btn3", "表", 0x3b7dd8}, {"btn_Menu8_Btn4", "应", 0xd35400}, {"btn_Menu8_Btn5", "付", 0xe67e22},
    {"btn_Menu8_Btn6", "表", 0xc0392b}, {"btn_Menu8_Btn7", "现", 0x16a085}, {"btn_Menu8_Btn8", "费", 0x8e44ad},
};

QColor tileColor(const QString& name, QString* glyph)
{
    // A linear search is enough for this short table. `glyph` must not be null, as both outcomes
    // write to it; a name without an entry still gets a picture.
    for (const TileLook& t : kTileLooks)
        if (name == QLatin1String(t.name)) {
            *glyph = QString::fromUtf8(t.glyph);
            // The table's colours carry no alpha byte. This QColor constructor ignores alpha and
            // gives an opaque colour.
            return QColor(t.color);
        }
    *glyph = QStringLiteral("库");
    return QColor(0x2e86de);
}

// The panels: title, subtitle and the groups of buttons, each group a row.
struct PanelGroup {
    QString caption;
    QStringList buttons;
};
// `n` is the identity of a panel: showPanel selects by it, and the names menu%1_btn,
// img_Menu%1_Cangku and RzPanel_Menu%1 are built from it. menuName must therefore agree with n, or
// showPanel cannot check the menu button.
struct PanelDef {
    int n;
    QString menuName;
    QString menuCaption;
    QString glyph;
    QString title;
    QString subtitle;
    QVector<PanelGroup> groups;
};

// The one description from which both the menu column and the panels are built, so the two always
// hold the same set. A button is added here by name; its caption comes from findNavButton and its
// picture from kTileLooks.
QVector<PanelDef> panelDefs()
{
    auto L = [](std::initializer_list<const char*> names) {
        QStringList l;
        for (const char* n : names)
            l << QString::fromLatin1(n);
        return l;
    };
    // The order of this list is the order in the menu column. It does not follow the numbers:
    // panel 8 stands before panel 6.
    return {
        {1, QStringLiteral("menu1_btn"), QStringLiteral("入库管理 "), QStringLiteral("入"), QStringLiteral("入库管理"),
         QStringLiteral("采购订单、采购进货与退货、生产入库与退库"),
         {{QStringLiteral("采购业务"), L({"btn_Menu1_Btn7", "btn_Menu1_Btn1", "btn_Menu1_Btn8", "btn_Menu1_Btn2",
                                           "btn_Menu1_Btn9"})},
          {QStringLiteral("生产业务"), L({"btn_Menu1_Btn5", "btn_Menu1_Btn4"})},
          {QStringLiteral("统计查询"), L({"btn_Menu1_Btn3", "btn_Menu1_Btn6"})}}},
        {2, QStringLiteral("menu2_btn"), QStringLiteral("出库管理 "), QStringLiteral("出"), QStringLiteral("出库管理"),
         QStringLiteral("销售订单、商品销售与退货、部门领用与退回"),
         {{QStringLiteral("销售业务"), L({"btn_Menu2_Btn3", "btn_Menu2_Btn1", "btn_Menu2_Btn8", "btn_Menu2_Btn4",
                                           "btn_Menu2_Btn9"})},
          {QStringLiteral("部门业务"), L({"btn_Menu2_Btn5", "btn_Menu2_Btn2"})},
          {QStringLiteral("统计查询"), L({"btn_Menu2_Btn6", "btn_Menu2_Btn7"})}}},
        {3, QStringLiteral("menu3_btn"), QStringLiteral("库存管理 "), QStringLiteral("库"), QStringLiteral("库存管理"),
         QStringLiteral("库存调拨、报损报溢、库存盘点与报警"),
         {{QStringLiteral("库存业务"), L({"btn_Menu3_Btn1", "btn_Menu3_Btn3", "btn_Menu3_Btn4"})},
          {QStringLiteral("库存查询"), L({"btn_Menu3_Btn6"})}}},
        {4, QStringLiteral("menu4_btn"), QStringLiteral("统计报表 "), QStringLiteral("报"), QStringLiteral("统计报表"),
         QStringLiteral("进销存明细与汇总、对账单、成本与毛利"),
         {{QStringLiteral("进销存"), L({"btn_Menu4_Btn1", "btn_Menu4_Btn2"})},
          {QStringLiteral("对账"), L({"btn_Menu4_Btn3", "btn_Menu4_Btn4"})},
          {QStringLiteral("经营分析"), L({"btn_Menu4_Btn5", "btn_Menu4_Btn6", "btn_Menu4_Btn7", "btn_Menu4_Btn8"})}}},
        {8, QStringLiteral("menu8_btn"), QStringLiteral("往来帐款 "), QStringLiteral("账"), QStringLiteral("往来帐款"),
         QStringLiteral("应收应付、收款付款、现金银行与费用收入"),
         {{QStringLiteral("应收"), L({"btn_Menu8_Btn1", "btn_Menu8_Btn2", "btn_Menu8_Btn3"})},
          {QStringLiteral("应付"), L({"btn_Menu8_Btn4", "btn_Menu8_Btn5", "btn_Menu8_Btn6"})},
          {QStringLiteral("资金"), L({"btn_Menu8_Btn7", "btn_Menu8_Btn8"})}}},
        {6, QStringLiteral("menu6_btn"), QStringLiteral("系统设置 "), QStringLiteral("设"), QStringLiteral("系统设置"),
         QStringLiteral("基础资料、操作员与权限、帐套与数据维护"),
         {{QStringLiteral("基础资料"), L({"btn_Menu6_Btn1", "btn_Menu6_Btn2", "btn_Menu6_Btn3", "btn_Menu6_Btn8",
                                           "btn_Menu6_Btn9", "btn_Menu6_Btn4"})},
          {QStringLiteral("系统管理"), L({"btn_Menu6_Btn5", "btn_Menu6_Btn6", "btn_Menu6_Btn7", "btn_Menu6_BtnA",
                                           "btn_Menu6_BtnB", "btn_Menu6_BtnC", "btn_Menu6_BtnD"})}}},
    };
}

// Sizes of the window's parts. Below 1200 logical pixels of width the stock
// query moves from its column beside the tiles to the right of the panel's
// title; below 720 of height (1366 x 768 at 125 % and 150 %) everything
// takes the compact sizes, so that every panel fits without scrolling.
struct Metrics {
    // The initial values are those of a large screen. metricsFor overwrites some of them in steps,
    // so a new size needs a value here and, where it should shrink, in the later steps.
    bool compact = false;
    bool tight = false; // below 560: a decorated window on 1366 x 768 at 150 %
    bool stockInHeader = false;
    int topBar = 68, barIcon = 26, barButtonW = 72, logo = 40, titlePx = 20, subtitlePx = 12, barPx = 13;
    int menuW = 168, menuButtonH = 46, menuIcon = 24, menuPx = 15;
    int areaMargin = 22, cardMarginH = 28, cardMarginV = 22, titleSize = 22, subtitleSize = 13, groupPx = 14;
    int tileW = 112, tileH = 104, tileIcon = 52, tileSpacing = 10, tilePx = 13;
    int stockSize = 180, stockIcon = 96, stockPx = 15;
};

Metrics metricsFor(const QSize& available)
{
    // An area of 1366 x 768 keeps all defaults, 1093 x 614 takes the compact sizes, and 911 x 512
    // the tight ones on top. 1024 x 768 only moves the stock query and narrows the margins.
    Metrics m;
    m.stockInHeader = available.width() < 1200;
    if (m.stockInHeader) {
        m.areaMargin = 14;
        m.cardMarginH = 22;
        m.cardMarginV = 16;
        m.stockSize = 52;
        m.stockIcon = 32;
    }
    if (available.height() >= 720)
        return m;
    // Runs after the width step and overrides it: stockSize goes from 52 to 44. A wide but low
    // area such as 1920 x 700 also gets the stock query in the header.
    m.compact = true;
    m.stockInHeader = true;
    m.topBar = 52;
    m.barIcon = 20;
    m.barButtonW = 64;
    m.logo = 32;
    m.titlePx = 17;
    m.subtitlePx = 11;
    m.barPx = 12;
    m.menuW = 132;
    m.menuButtonH = 36;
    m.menuIcon = 20;
    m.menuPx = 14;
    m.areaMargin = 10;
    m.cardMarginH = 16;
    m.cardMarginV = 10;
    m.titleSize = 18;
    m.subtitleSize = 12;
    m.groupPx = 13;
    m.tileW = 100;
    m.tileH = 74;
    m.tileIcon = 36;
    m.tileSpacing = 8;
    m.tilePx = 12;
    m.stockSize = 44;
    m.stockIcon = 26;
    m.stockPx = 13;
    if (available.height() >= 560)
        return m;
    // The panel's subtitle goes and the tiles shrink a little more.
    m.tight = true;
    m.areaMargin = 6;
    m.cardMarginV = 6;
    m.tileH = 64;
    m.tileIcon = 30;
    m.stockSize = 40;
    m.stockIcon = 22;
    return m;
}

// The window's own look; the skin sets the palette around it.
QString mainStyle(const Metrics& m)
{
    // The sizes stand as @name@ placeholders and are filled in below. The selectors use the object
    // names given during construction, so renaming a widget there drops its look without any
    // error.
    QString s = QStringLiteral(R"(
#topBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #173f74, stop:1 #2a78c2); }
#topBar QLabel#appTitle { color: white; font-size: @titlePx@px; font-weight: bold; }
#topBar QLabel#appSubtitle { color: rgba(255,255,255,190); font-size: @subtitlePx@px; }
#topBar QToolButton { color: white; background: transparent; border: 1px solid transparent; border-radius: 6px;
    padding: 3px 8px; font-size: @barPx@px; }
#topBar QToolButton:hover { background: rgba(255,255,255,40); }
#topBar QToolButton:focus { background: rgba(255,255,255,48); border: 1px solid rgba(255,255,255,200); }
#topBar QToolButton:pressed { background: rgba(0,0,0,40); }
#menuColumn { background: #1f3550; }
#menuColumn QToolButton { color: #d6e2f0; background: transparent; border: none; border-left: 4px solid transparent;
    border-right: 3px solid transparent; text-align: left; padding: 6px 10px; font-size: @menuPx@px; }
#menuColumn QToolButton:hover { background: #2a4768; color: white; }
#menuColumn QToolButton:checked { background: #e9eff6; color: #1f3550; border-left: 4px solid #2e86de;
    font-weight: bold; }
#menuColumn QToolButton:focus { border-right: 3px solid #f5b041; }
#menuColumn QLabel#menuHeader { color: #8fa7c2; font-size: 12px; padding: 10px 14px 4px 14px; }
QFrame#panelCard { background: rgba(255,255,255,235); border: 1px solid #d3dde8; border-radius: 10px; }
QLabel#panelTitle { color: #1f3550; font-size: @titleSize@px; font-weight: bold; }
QLabel#panelSubtitle { color: #6b7f95; font-size: @subtitleSize@px; }
QLabel#groupCaption { color: #2e86de; font-size: @groupPx@px; font-weight: bold; padding-top: 2px; }
QFrame#groupLine { background: #e1e8f0; max-height: 1px; min-height: 1px; }
QScrollArea#groupsScroll, QWidget#groups { background: transparent; border: none; }
QToolButton#tile { background: transparent; border: 2px solid transparent; border-radius: 10px;
    color: #2c3e50; font-size: @tilePx@px; padding: 3px; }
QToolButton#tile:hover { background: #eef5fd; border: 2px solid #b9d4f1; }
QToolButton#tile:focus { background: #eef5fd; border: 2px solid #2e86de; }
QToolButton#tile:pressed { background: #dcebfb; }
QToolButton#stockTile { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e86de, stop:1 #1f5fa8);
    border: 3px solid transparent; border-radius: 12px; color: white; font-size: @stockPx@px; font-weight: bold;
    padding: 6px 10px; }
QToolButton#stockTile:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b93ea, stop:1 #2468b5); }
QToolButton#stockTile:focus { border: 3px solid #f5b041; }
QStatusBar { background: #f3f6fa; border-top: 1px solid #d3dde8; }
QStatusBar QLabel { color: #34495e; padding: 2px 12px; }
)");
    // Each placeholder of the style text needs a row here; one that is left out would stay in the
    // style sheet as literal text.
    const std::pair<const char*, int> values[] = {
        {"@titlePx@", m.titlePx}, {"@subtitlePx@", m.subtitlePx}, {"@barPx@", m.barPx},   {"@menuPx@", m.menuPx},
        {"@titleSize@", m.titleSize}, {"@subtitleSize@", m.subtitleSize}, {"@groupPx@", m.groupPx},
        {"@tilePx@", m.tilePx}, {"@stockPx@", m.stockPx},
    };
    // replace() changes all occurrences. The closing @ belongs to the key, so no key can match the
    // beginning of a longer one.
    for (const auto& [key, v] : values)
        s.replace(QLatin1String(key), QString::number(v));
    return s;
}

// Tiles left to right, wrapping into as many rows as the width needs;
// hidden tiles take no place.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); }
    ~FlowLayout() override
    {
        // The layout owns its items and deletes them here; the tiles themselves belong to their
        // parent widget. The call is qualified because virtual dispatch no longer reaches
        // subclasses in a destructor.
        while (QLayoutItem* item = FlowLayout::takeAt(0))
            delete item;
    }
    void setGap(int gap)
    {
        m_gap = gap;
        // Qt caches layout results; without this the new gap would not show until something else
        // caused a new layout.
        invalidate();
    }
    void addItem(QLayoutItem* item) override { m_items.push_back(item); }
    int count() const override { return int(m_items.size()); }
    // Qt walks a layout by asking for items until it gets null, so an index out of range must
    // return null and not fail.
    QLayoutItem* itemAt(int i) const override { return i >= 0 && i < count() ? m_items.at(i) : nullptr; }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < count() ? m_items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Measures with the same routine that later places the tiles, only without moving them, so the
    // reported height and the real arrangement cannot differ.
    int heightForWidth(int w) const override { return place(QRect(0, 0, w, 0), false); }
    // The minimum is the largest single tile, not a whole row. This lets the panel become narrow
    // and wrap down to one tile per row.
    QSize minimumSize() const override
    {
        QSize s;
        for (QLayoutItem* item : m_items)
            if (!item->isEmpty())
                s = s.expandedTo(item->minimumSize());
        return s;
    }
    QSize sizeHint() const override { return minimumSize(); }
    void setGeometry(const QRect& r) override
    {
        // The base class stores the rectangle; without this call geometry() would report an old
        // one.
        QLayout::setGeometry(r);
        place(r, true);
    }

private:
    // Walks the visible tiles and returns the height they need; with `apply` it also moves them.
    // An empty row gives 0.
    int place(const QRect& r, bool apply) const
    {
        int x = r.x(), y = r.y(), rowH = 0;
        for (QLayoutItem* item : m_items) {
            // Hidden tiles count as empty and add neither width nor gap, which closes the holes
            // setBtnPosition would otherwise leave.
            if (item->isEmpty())
                continue;
            const QSize s = item->sizeHint();
            // right() is the last pixel inside, hence the + 1. A tile at the start of a row never
            // wraps, even when it is too wide, which avoids empty rows. With width 350, tiles of
            // 112 and gap 10, the third tile would end at 244 + 112 = 356 and moves to the next
            // row.
            if (x > r.x() && x + s.width() > r.right() + 1) {
                x = r.x();
                y += rowH + m_gap;
                rowH = 0;
            }
            if (apply)
                item->setGeometry(QRect(QPoint(x, y), s));
            x += s.width() + m_gap;
            rowH = qMax(rowH, s.height());
        }
        // The height counts from the top of the rectangle. Two rows of 104 with a gap of 10 give
        // 218.
        return y + rowH - r.y();
    }

    QList<QLayoutItem*> m_items;
    int m_gap = 10;
};

// The central area: tiles the background picture from the top-left corner.
class Backdrop : public QWidget {
public:
    // Keeps only the pointer, so the picture must live as long as the widget can be painted; here
    // it is a member of the main window.
    Backdrop(const QPixmap* bg, QWidget* parent) : QWidget(parent), m_bg(bg) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Once the program is closing, the background is no longer drawn.
        if (gClosing == QLatin1String("1"))
            return;
        QPainter p(this);
        p.drawTiledPixmap(rect(), *m_bg);
    }

private:
    const QPixmap* m_bg;
};

QPixmap warehouseIcon(int size)
{
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, size * 0.05, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(QColor(255, 255, 255, 40));
    // All coordinates are fractions of the size, so the drawing scales as a whole.
    const double s = size;
    QPolygonF roof;
    roof << QPointF(s * 0.08, s * 0.42) << QPointF(s * 0.5, s * 0.12) << QPointF(s * 0.92, s * 0.42);
    p.drawPolyline(roof);
    p.drawRect(QRectF(s * 0.16, s * 0.42, s * 0.68, s * 0.46));
    p.setBrush(QColor(255, 255, 255, 90));
    // Three boxes in the upper row start at 0.24, 0.42 and 0.60; the two below start at 0.33 and
    // 0.51, each centred under a gap like stacked crates.
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(s * (0.24 + i * 0.18), s * 0.58, s * 0.14, s * 0.14));
    p.drawRect(QRectF(s * 0.33, s * 0.74, s * 0.14, s * 0.14));
    p.drawRect(QRectF(s * 0.51, s * 0.74, s * 0.14, s * 0.14));
    return pm;
}

} // namespace

// ---- Construction ------------------------------------------------------------

TF_MainForm::TF_MainForm(QWidget* parent) : QMainWindow(parent)
{
    // FormCreate.
    setObjectName(QStringLiteral("F_MainForm"));
    // Done before anything is built, so F_MainForm() already answers while the constructor runs.
    g_mainForm = this;
    setSoftInfo();
    m_bg = backgroundTile();

    auto* central = new Backdrop(&m_bg, this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    buildTopBar();
    // buildTopBar returns nothing; the bar is fetched by its object name, which works because it
    // was created as a child of this window.
    v->addWidget(findChild<QWidget*>(QStringLiteral("topBar")));
    auto* h = new QHBoxLayout;
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addWidget(buildMenuColumn());
    h->addWidget(buildPanels(), 1);
    v->addLayout(h, 1);
    setCentralWidget(central);

    RzStatusPane_Admin = new QLabel(this);
    RzStatusPane_Admin->setObjectName(QStringLiteral("RzStatusPane_Admin"));
    RzStatusPane_Rj = new QLabel(this);
    RzStatusPane_Rj->setObjectName(QStringLiteral("RzStatusPane_Rj"));
    RzStatusPane_LoginTime = new QLabel(this);
    RzStatusPane_LoginTime->setObjectName(QStringLiteral("RzStatusPane_LoginTime"));
    statusBar()->addWidget(RzStatusPane_Admin);
    statusBar()->addWidget(RzStatusPane_Rj);
    statusBar()->addWidget(RzStatusPane_LoginTime);
    statusBar()->setSizeGripEnabled(false);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Fires once per start. FormShow starts it after a successful login, not the constructor.
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, guardedSlot([this] { Timer1Timer(); }));
    TimerBackUp = new QTimer(this);
    TimerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    // Connected but not started here; setBackupInterval starts it once the parameters are loaded.
    connect(TimerBackUp, &QTimer::timeout, this, guardedSlot([this] { TimerBackUpTimer(); }));

    setKeyboardOrder();
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 ") + gVersionLabel);
    const QScreen* s = QGuiApplication::primaryScreen();
    // A first fit, with 1366 x 768 assumed when no screen is reported. FormActivate fits again to
    // the screen the window really opens on.
    fitTo(s ? s->availableGeometry() : QRect(0, 0, 1366, 768));
    showPanel(1);
}

TF_MainForm::~TF_MainForm()
{
    // Cleared only if it still points here, so destroying one window cannot wipe the pointer of
    // another that has taken its place.
    if (g_mainForm == this)
        g_mainForm = nullptr;
    // Kept windows are children of this one: let the registry forget them first.
    releaseKeptForms();
}

// `name` is the unique key for button(), while the object name may be shared: all function tiles
// are called "tile" so that one style rule covers them. Buttons created elsewhere would miss the
// keyboard handling and the sizing.
QToolButton* TF_MainForm::makeButton(QWidget* parent, const QString& name, const QString& objectName)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(objectName.isEmpty() ? name : objectName);
    b->setCursor(Qt::PointingHandCursor);
    // Tab and the arrows reach every button; Enter and Space press it.
    b->setFocusPolicy(Qt::StrongFocus);
    // Routes the button's key presses through eventFilter, which handles Enter and the arrows.
    b->installEventFilter(this);
    m_buttons.insert(name, b);
    // Creation order is kept: top bar, menu column, then each panel's tiles followed by its stock
    // button. setKeyboardOrder relies on this order within each of its groups.
    m_order.push_back(b);
    return b;
}

void TF_MainForm::buildTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    // Has Qt paint the style sheet background on this plain QWidget; the gradient of #topBar
    // depends on it.
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(14, 4, 10, 4);
    h->setSpacing(2);

    auto* logo = new QLabel(bar);
    logo->setObjectName(QStringLiteral("appLogo"));
    logo->setPixmap(tileIcon(QStringLiteral("V"), QColor(0x2e, 0x86, 0xde), 40));
    // The logo is drawn once at 40; scaling lets fitTo shrink the label to 32 without drawing it
    // again.
    logo->setScaledContents(true);
    h->addWidget(logo);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    auto* title = new QLabel(gBrand + QStringLiteral(" Velko管理系统"), bar);
    title->setObjectName(QStringLiteral("appTitle"));
    auto* sub = new QLabel(QStringLiteral("进销存管理  ·  ") + gVersionLabel, bar);
    sub->setObjectName(QStringLiteral("appSubtitle"));
    titles->addStretch();
    titles->addWidget(title);
    titles->addWidget(sub);
    titles->addStretch();
    h->addSpacing(8);
    h->addLayout(titles);
    h->addStretch(1);

    struct Top {
        const char* name;
        const char* caption;
        const char* glyph;
    };
    const Top tops[] = {{"btn_Login", "重新登录", "登"}, {"btn_ModiPwd", "修改密码", "密"},
                        {"btn_Djcx", "单据查询", "查"},  {"btn_Bqjl", "商品管理", "商"},
                        {"btn_Note", "便签记录", "便"},  {"btn_Help", "入门操作", "助"},  {"btn_Tcxt", "退出系统", "退"}};
    for (const Top& t : tops) {
        const QString name = QString::fromLatin1(t.name);
        QToolButton* b = makeButton(bar, name);
        // This mark, like "menuButton" in the menu column, is how the later loops over m_order
        // tell the kinds of buttons apart.
        b->setProperty("topBar", true);
        b->setText(QString::fromUtf8(t.caption));
        b->setIcon(QIcon(barIcon(QString::fromUtf8(t.glyph), 26)));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        h->addWidget(b);
        // `name` is captured by value because the click comes long after this loop has ended.
        // guardedSlot wraps the handler, as for the other buttons and the timers.
        connect(b, &QToolButton::clicked, this, guardedSlot([this, name] { navClick(name); }));
    }
}

QWidget* TF_MainForm::buildMenuColumn()
{
    auto* col = new QWidget(this);
    col->setObjectName(QStringLiteral("menuColumn"));
    col->setAttribute(Qt::WA_StyledBackground);
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 8);
    v->setSpacing(2);
    auto* header = new QLabel(QStringLiteral("功能菜单"), col);
    header->setObjectName(QStringLiteral("menuHeader"));
    v->addWidget(header);
    for (const PanelDef& d : panelDefs()) {
        QToolButton* b = makeButton(col, d.menuName);
        b->setProperty("menuButton", true);
        b->setText(d.menuCaption);
        b->setIcon(QIcon(tileIcon(d.glyph, QColor(0x2e, 0x86, 0xde), 24)));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        v->addWidget(b);
        const int n = d.n;
        // A click toggles a checkable button by itself. showPanel then sets all menu buttons
        // again, so clicking the current one leaves it checked.
        connect(b, &QToolButton::clicked, this, guardedSlot([this, n] { showPanel(n); }));
    }
    v->addStretch(1);
    auto* foot = new QLabel(QStringLiteral("F1 帮助\nEsc 退出"), col);
    // Shares the object name of the header only to get the same style.
    foot->setObjectName(QStringLiteral("menuHeader"));
    v->addWidget(foot);
    return col;
}

QWidget* TF_MainForm::buildPanels()
{
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("panelArea"));
    // All panels lie in the same cell of this grid and showPanel makes one visible. The cell is
    // sized once for the area, so switching panels does not move anything around it.
    auto* stack = new QGridLayout(m_area);
    for (const PanelDef& d : panelDefs()) {
        QWidget* p = buildPanel(d.n, d.title, d.subtitle);
        // The cast relies on buildPanel giving "groups" a QVBoxLayout; change both together.
        auto* card = static_cast<QVBoxLayout*>(p->findChild<QWidget*>(QStringLiteral("groups"))->layout());
        for (const PanelGroup& g : d.groups) {
            auto* cap = new QLabel(g.caption, p);
            cap->setObjectName(QStringLiteral("groupCaption"));
            card->addWidget(cap);
            auto* line = new QFrame(p);
            line->setObjectName(QStringLiteral("groupLine"));
            card->addWidget(line);
            // The tiles wrap into as many rows as the width needs.
            auto* row = new QWidget(p);
            row->setObjectName(QStringLiteral("tileRow"));
            auto* flow = new FlowLayout(row);
            for (const QString& name : g.buttons) {
                // A name missing from the navigation list still gets a tile, which then shows the
                // raw name as its caption.
                const NavButton* nb = findNavButton(name);
                QToolButton* b = makeButton(row, name, QStringLiteral("tile"));
                b->setProperty("navName", name);
                b->setText(nb ? nb->label : name);
                QString glyph;
                const QColor c = tileColor(name, &glyph);
                b->setIcon(QIcon(tileIcon(glyph, c, 52)));
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                flow->addWidget(b);
                connect(b, &QToolButton::clicked, this, guardedSlot([this, name] { navClick(name); }));
            }
            card->addWidget(row);
        }
        card->addStretch(1);
        // The stock query of every panel.
        auto* side = p->findChild<QWidget*>(QStringLiteral("side"));
        // Each panel has a stock button of its own under its own name, such as img_Menu3_Cangku
        // for panel 3, because one widget cannot sit in several panels.
        const QString stockName = QStringLiteral("img_Menu%1_Cangku").arg(d.n);
        QToolButton* stock = makeButton(side, stockName, QStringLiteral("stockTile"));
        stock->setProperty("navName", stockName);
        stock->setText(QStringLiteral("库存商品变动查询"));
        stock->setIcon(QIcon(warehouseIcon(96)));
        // First placed beside the tiles; fitTo moves it to the header when space is short. The
        // stretch after it keeps it at the top of the column.
        static_cast<QVBoxLayout*>(side->layout())->addWidget(stock);
        static_cast<QVBoxLayout*>(side->layout())->addStretch(1);
        connect(stock, &QToolButton::clicked, this, guardedSlot([this, stockName] { navClick(stockName); }));
        stack->addWidget(p, 0, 0);
        m_panels.insert(d.n, p);
    }
    return m_area;
}

QWidget* TF_MainForm::buildPanel(int n, const QString& title, const QString& subtitle)
{
    // buildPanels and fitTo find the parts made here by the names "panelHeader", "side" and
    // "groups". The card's own object name is shared for the style, so the panel number is kept in
    // the property panelName.
    auto* p = new QFrame(this);
    p->setObjectName(QStringLiteral("panelCard"));
    p->setProperty("panelName", QStringLiteral("RzPanel_Menu%1").arg(n));
    auto* outer = new QVBoxLayout(p);
    outer->setSpacing(4);
    // Title and subtitle; on a small screen the stock query sits at their right.
    auto* head = new QWidget(p);
    head->setObjectName(QStringLiteral("panelHeader"));
    auto* hl = new QHBoxLayout(head);
    hl->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* t = new QLabel(title, head);
    t->setObjectName(QStringLiteral("panelTitle"));
    auto* s = new QLabel(subtitle, head);
    s->setObjectName(QStringLiteral("panelSubtitle"));
    texts->addWidget(t);
    texts->addWidget(s);
    hl->addLayout(texts, 1);
    outer->addWidget(head);

    auto* body = new QHBoxLayout;
    body->setSpacing(24);
    // A safety net for screens smaller than any we size for: the tiles
    // scroll instead of pushing the window past the screen.
    auto* scroll = new QScrollArea(p);
    scroll->setObjectName(QStringLiteral("groupsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content takes the width of the viewport, so the tile rows learn the real width and wrap.
    // Together with the switched-off horizontal bar, only vertical scrolling remains.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Otherwise Tab would stop on the scroll area between the buttons.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* groups = new QWidget(scroll);
    groups->setObjectName(QStringLiteral("groups"));
    auto* gl = new QVBoxLayout(groups);
    gl->setContentsMargins(0, 4, 0, 0);
    gl->setSpacing(6);
    scroll->setWidget(groups);
    // Must follow setWidget, which turns on automatic background filling for the widget it
    // receives. Without these two calls an opaque area would cover the card.
    scroll->viewport()->setAutoFillBackground(false);
    groups->setAutoFillBackground(false);
    auto* side = new QWidget(p);
    side->setObjectName(QStringLiteral("side"));
    auto* sl = new QVBoxLayout(side);
    sl->setContentsMargins(0, 32, 0, 0);
    body->addWidget(scroll, 1);
    body->addWidget(side);
    outer->addLayout(body, 1);
    return p;
}

void TF_MainForm::setKeyboardOrder()
{
    // Menu column, then the panels' tiles and stock query in reading order,
    // then the top bar; hidden buttons are passed over.
    QList<QToolButton*> chain;
    // Three passes over one list, each picking one kind of button and keeping creation order
    // within it. The top bar was created first but comes last in the chain.
    for (QToolButton* b : m_order)
        if (b->property("menuButton").toBool())
            chain << b;
    for (QToolButton* b : m_order)
        if (!b->property("menuButton").toBool() && !b->property("topBar").toBool())
            chain << b;
    for (QToolButton* b : m_order)
        if (b->property("topBar").toBool())
            chain << b;
    // setTabOrder links only two widgets at a time, so the chain is built pair by pair from the
    // front.
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void TF_MainForm::fitTo(const QRect& available)
{
    // Sets every size from scratch, so it can be called again for another screen. It runs in the
    // constructor and again just before the window is first shown.
    const Metrics m = metricsFor(available.size());
    m_compact = m.compact;
    // Comes first because the size hints asked for further down depend on the font sizes in this
    // style sheet.
    setStyleSheet(mainStyle(m));

    if (auto* logo = findChild<QLabel*>(QStringLiteral("appLogo")))
        logo->setFixedSize(m.logo, m.logo);
    if (auto* col = findChild<QWidget*>(QStringLiteral("menuColumn")))
        col->setFixedWidth(m.menuW);
    static_cast<QGridLayout*>(m_area->layout())->setContentsMargins(m.areaMargin + 2, m.areaMargin, m.areaMargin + 2,
                                                                       m.areaMargin);
    for (QToolButton* b : m_order) {
        if (b->property("topBar").toBool()) {
            b->setIconSize(QSize(m.barIcon, m.barIcon));
            b->setMinimumWidth(m.barButtonW);
        } else if (b->property("menuButton").toBool()) {
            b->setIconSize(QSize(m.menuIcon, m.menuIcon));
            b->setMinimumHeight(m.menuButtonH);
        } else if (b->objectName() == QLatin1String("tile")) {
            // Tiles get a fixed size, whatever the length of their caption, so rows line up from
            // group to group.
            b->setFixedSize(m.tileW, m.tileH);
            b->setIconSize(QSize(m.tileIcon, m.tileIcon));
        }
    }
    // The bar is never lower than its buttons with their captions ask for.
    if (auto* bar = findChild<QWidget*>(QStringLiteral("topBar"))) {
        int h = m.topBar;
        const QMargins margins = bar->layout()->contentsMargins();
        for (QToolButton* b : m_order)
            if (b->property("topBar").toBool()) {
                // Applies the style sheet to the button now; a button not yet shown would
                // otherwise report a hint for the default font.
                b->ensurePolished();
                // The tallest button decides. With a bar height of 68, a button asking for 66 and
                // margins of 4 and 4, the bar becomes 74.
                h = qMax(h, b->sizeHint().height() + margins.top() + margins.bottom());
            }
        bar->setFixedHeight(h);
    }
    for (auto* row : findChildren<QWidget*>(QStringLiteral("tileRow")))
        static_cast<FlowLayout*>(row->layout())->setGap(m.tileSpacing);
    for (auto* sub : findChildren<QLabel*>(QStringLiteral("panelSubtitle")))
        sub->setVisible(!m.tight);
    for (auto* groups : findChildren<QWidget*>(QStringLiteral("groups")))
        groups->layout()->setSpacing(m.tight ? 3 : 6);
    for (QWidget* p : m_panels) {
        p->layout()->setContentsMargins(m.cardMarginH, m.cardMarginV, m.cardMarginH, m.cardMarginV);
        auto* head = p->findChild<QWidget*>(QStringLiteral("panelHeader"));
        auto* side = p->findChild<QWidget*>(QStringLiteral("side"));
        auto* stock = p->findChild<QToolButton*>(QStringLiteral("stockTile"));
        if (!head || !side || !stock)
            continue;
        // The button may be in either place from an earlier fit, so it is taken out of both;
        // removing it from a layout that does not hold it has no effect.
        head->layout()->removeWidget(stock);
        side->layout()->removeWidget(stock);
        if (m.stockInHeader) {
            // A wide button at the right of the title instead of the large tile.
            stock->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
            stock->setIconSize(QSize(m.stockIcon, m.stockIcon));
            // Lifts the fixed size an earlier fit may have set, so that the button can take the
            // width its caption needs.
            stock->setMinimumSize(0, 0);
            stock->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            stock->ensurePolished();
            // stockSize is only a lower limit here; a larger font makes the button taller.
            stock->setFixedHeight(qMax(m.stockSize, stock->sizeHint().height()));
            stock->setParent(head);
            static_cast<QHBoxLayout*>(head->layout())->addWidget(stock, 0, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            stock->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
            stock->setIconSize(QSize(m.stockIcon, m.stockIcon));
            stock->setFixedSize(m.stockSize, m.stockSize);
            stock->setParent(side);
            // Position 0 puts it ahead of the stretch added in buildPanels, so it stays at the
            // top.
            static_cast<QVBoxLayout*>(side->layout())->insertWidget(0, stock);
        }
        // Qt hides a widget when its parent changes, so it has to be shown again explicitly.
        stock->show();
        // When the button is in the header the empty side column is hidden, which gives its width
        // to the tiles.
        side->setVisible(!m.stockInHeader);
    }
    // Stock buttons may have moved to another parent, so the chain is linked again.
    setKeyboardOrder();
    // The window never asks for more than the screen it opens on.
    setMinimumSize(0, 0);
    setGeometry(available);
}

// ---- Keyboard ----------------------------------------------------------------

bool TF_MainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* b = qobject_cast<QToolButton*>(watched);
        const int key = static_cast<QKeyEvent*>(event)->key();
        // A tool button reacts to Space by itself but not to Enter. Returning true ends the event
        // here, so the key is not handled a second time by the window.
        if (b && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            b->click();
            return true;
        }
        // If no button lies in that direction the result is false, and the button gets the key as
        // usual.
        if (b && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down))
            return moveFocus(b, key);
    }
    return QMainWindow::eventFilter(watched, event);
}

bool TF_MainForm::moveFocus(QWidget* from, int key)
{
    // The nearest visible button in the arrow's direction, anywhere in the window.
    const QPoint c = from->mapTo(this, from->rect().center());
    QToolButton* best = nullptr;
    int bestScore = INT_MAX;
    for (QToolButton* b : m_order) {
        // Buttons of hidden panels remain in the list and must be skipped, or the focus would
        // vanish to an invisible tile.
        if (b == from || !b->isVisibleTo(this) || !b->isEnabled())
            continue;
        const QPoint d = b->mapTo(this, b->rect().center()) - c;
        // `along` is the distance in the arrow's direction, positive when ahead; `across` is the
        // offset to the side.
        int along = 0, across = 0;
        switch (key) {
        case Qt::Key_Right: along = d.x(), across = d.y(); break;
        case Qt::Key_Left: along = -d.x(), across = d.y(); break;
        case Qt::Key_Down: along = d.y(), across = d.x(); break;
        default: along = -d.y(), across = d.x(); break;
        }
        if (along <= 0)
            continue;
        // Sideways distance counts three times, so the focus prefers to stay in its row or column.
        // For the right arrow, a button 120 ahead in line scores 120 and beats one 60 ahead but 30
        // lower, which scores 60 + 90 = 150.
        const int score = along + 3 * qAbs(across);
        // On equal scores the button created first wins.
        if (score < bestScore) {
            bestScore = score;
            best = b;
        }
    }
    if (!best)
        return false;
    best->setFocus(Qt::TabFocusReason);
    return true;
}

// ---- Panels ------------------------------------------------------------------

void TF_MainForm::setBtnPosition()
{
    // Panel 1: with purchase orders on, order, receipt and return; else receipt and return.
    const bool cgd = isParaOn(gCsCs007);
    for (const char* n : {"btn_Menu1_Btn1", "btn_Menu1_Btn2"})
        if (auto* b = button(QString::fromLatin1(n)))
            b->setVisible(!cgd);
    for (const char* n : {"btn_Menu1_Btn7", "btn_Menu1_Btn8", "btn_Menu1_Btn9"})
        if (auto* b = button(QString::fromLatin1(n)))
            b->setVisible(cgd);
    // Panel 2 likewise with sales orders.
    const bool xsd = isParaOn(gCsCs008);
    for (const char* n : {"btn_Menu2_Btn1", "btn_Menu2_Btn4"})
        if (auto* b = button(QString::fromLatin1(n)))
            b->setVisible(!xsd);
    for (const char* n : {"btn_Menu2_Btn3", "btn_Menu2_Btn8", "btn_Menu2_Btn9"})
        if (auto* b = button(QString::fromLatin1(n)))
            b->setVisible(xsd);
}

void TF_MainForm::showPanel(int n)
{
    // An unknown number leaves the current panel in place instead of hiding them all.
    if (!m_panels.contains(n))
        return;
    // Only these two panels have buttons that depend on parameters.
    if (n == 1 || n == 2)
        setBtnPosition();
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it)
        it.value()->setVisible(it.key() == n);
    m_panel = n;
    // One menu button is checked; no button group, so that Tab stops at each of them.
    for (QToolButton* b : m_order)
        if (b->property("menuButton").toBool())
            b->setChecked(b->objectName() == QStringLiteral("menu%1_btn").arg(n));
}

// ---- Life ----------------------------------------------------------------------

void TF_MainForm::updateStatusPanes(bool withLoginTime)
{
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + gOperatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + gZtName);
    // The login time is written at the start of the program only; logging in again passes false
    // and leaves the first time standing.
    if (withLoginTime)
        RzStatusPane_LoginTime->setText(QStringLiteral("登录时间:")
                                        + now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool TF_MainForm::FormShow()
{
    // While closing, no login is asked for, and true keeps the caller from taking this as a login
    // given up.
    if (gClosing == QLatin1String("1"))
        return true;
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 ") + gVersionLabel);
    RzStatusPane_Rj->setText(gBrand + QStringLiteral("软件"));
    // The skin window lives for the run; every start applies "iMaginary".
    installSkinStore();
    applyStartSkin();

    // The mode is set only while the dialog is constructed and cleared before it runs.
    gOpenMode = QStringLiteral("hb");
    auto dlg = std::make_unique<TF_Login>(this);
    gOpenMode.clear();
    runModal(*dlg);
    // Read before the dialog is destroyed on the next line. False from this function means nobody
    // logged in.
    const bool ok = dlg->loggedIn();
    dlg.reset();
    if (!ok)
        return false;
    updateStatusPanes(true);
    // The short delay lets the caller go on before the tip and reminder windows open.
    Timer1->start(200);
    return true;
}

void TF_MainForm::FormActivate()
{
    showPanel(1);
    // The role may have been changed on another PC since the login.
    reloadOperatorRole();
    // Role and parameters come before setBtnPosition, which reads them. showPanel above has
    // already called it with the old values, so the repeat is what makes a changed parameter
    // visible.
    loadXtcs();
    setBtnPosition();
    gPrinDjh.clear();
    gZdthDjh.clear();
    gClosing.clear();
    // Repeated on each activation, so a warehouse added in the meantime gets its stock row.
    initYhspKcsp(today().toString(QStringLiteral("yyyy-MM")));
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 [") + gCJc + QStringLiteral("] ") + gVersionLabel);
    // Hours to milliseconds; 0 hours never fires.
    if (gBackAuto == QLatin1String("1"))
        setBackupInterval(qint64(gBackSj) * 3600000);
    // True only on the first activation; later ones leave size, window state and focus alone.
    if (!isVisible()) {
        // Sized for the screen it opens on; without a window manager to
        // maximise it, the window fills that screen itself.
        if (QScreen* s = screen())
            fitTo(s->availableGeometry());
        showMaximized();
        activateWindow();
        if (auto* first = button(QStringLiteral("menu1_btn")))
            first->setFocus(Qt::ActiveWindowFocusReason);
    }
}

void TF_MainForm::setBackupInterval(qint64 ms)
{
    // Within what a timer can count.
    if (ms <= 0)
        return;
    // A longer interval is cut to the largest int, a little under 25 days.
    const int interval = int(qMin<qint64>(ms, INT_MAX));
    // FormActivate comes here after each window the operator closes. Restarting an unchanged timer
    // would begin the count again each time, and the backup might never be due.
    if (TimerBackUp->isActive() && TimerBackUp->interval() == interval)
        return;
    TimerBackUp->start(interval);
}

// The qualifier is needed: without it the member function would call itself.
int TF_MainForm::deleteBackupFiles(const QString& folder) { return velko::deleteBackupFiles(folder); }

void TF_MainForm::Timer1Timer()
{
    Timer1->stop();
    // The tip of the day and the reminders open when their windows are there.
    bool shown = false;
    // The switch can be on while no such window is registered; asking first avoids trying to open
    // an unknown form.
    if (isParaOn(gCsMryt) && isFormRegistered(QStringLiteral("TF_Mryt")))
        shown = openForm(QStringLiteral("TF_Mryt"), this);
    // openForm stands before `|| shown` so that the reminder opens even when the tip was shown;
    // the other way round it would be skipped.
    if (isParaOn(gCsTx) && isFormRegistered(QStringLiteral("TF_Sjtx")))
        shown = openForm(QStringLiteral("TF_Sjtx"), this) || shown;
    if (shown)
        FormActivate();
}

void TF_MainForm::TimerBackUpTimer()
{
    // Success is not announced; only a failure interrupts the operator. The timer keeps running
    // either way, so the next interval tries again.
    const BackupResult r = backupDatabase();
    if (r.status == BackupResult::Failed)
        showError(ErrorBox::Warning, QStringLiteral("数据库自动备份失败！\r\n\r\n") + r.error, nullptr, r.detail);
}

bool TF_MainForm::FormClose()
{
    // A further close request after an accepted one neither asks nor backs up a second time.
    if (m_closed)
        return true;
    if (!prompt().question(kCaptionRemind, QStringLiteral("是否要退出系统？")))
        return false;
    // Leaving always works. The log row is written when the server takes it
    // (a session it ended is made again for it); a server that cannot be
    // reached is not asked again for the backup.
    bool serverGone = false;
    try {
        runOnLiveSession([] { writeLog(QStringLiteral("退出系统")); });
    } catch (const std::exception& e) {
        // Only a lost connection is remembered. Other errors of the log entry are dropped so that
        // they cannot keep the operator from leaving.
        serverGone = connectionLost(e) != nullptr;
    } catch (...) {
    }
    const QString backupFailed = QStringLiteral("退出时数据库备份失败！\r\n\r\n");
    const QString noServer = backupFailed + QStringLiteral("无法连接数据库服务器，本次没有备份数据库。");
    BackupResult r;
    const bool onExit = gBackExit == QLatin1String("1");
    // With neither exit backup nor timed backup switched on, a backup is made all the same. Only
    // timed backup without exit backup leaves it out here.
    const bool none = !onExit && gBackAuto != QLatin1String("1");
    if ((onExit || none) && serverGone) {
        showError(ErrorBox::Warning, noServer);
    } else if (onExit || none) {
        // backupDatabase can report trouble in two ways: by an exception, handled here, or by the
        // status Failed, handled after this block.
        try {
            r = backupDatabase();
        } catch (const std::exception& e) {
            // Said, and the program ends all the same. The handler tells a
            // full disk or missing rights from books that are not ours.
            if (connectionLost(e))
                showError(ErrorBox::Warning, noServer, &e);
            else
                ApplicationEvents1Exception(e, backupFailed);
        }
    }
    if (r.status == BackupResult::Failed)
        showError(ErrorBox::Warning, backupFailed + r.error, nullptr, r.detail);
    // From here on the backdrop stops painting and FormShow no longer asks for a login.
    gClosing = QStringLiteral("1");
    m_closed = true;
    TimerBackUp->stop();
    return true;
}

void TF_MainForm::closeEvent(QCloseEvent* e)
{
    bool closing = false;
    // An exception inside FormClose counts like the answer "no": the event is ignored and the
    // window stays open.
    if (!guarded([&] { closing = FormClose(); }) || !closing) {
        e->ignore();
        return;
    }
    // The windows kept for reuse go only after the exit is certain; refusing the question leaves
    // them as they were.
    releaseKeptForms();
    e->accept();
    // Queued, so the quit is handled only after this event has been finished.
    if (QCoreApplication::instance())
        QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

void TF_MainForm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F1) {
        openHelp(QStringLiteral("readme.htm"));
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        // Goes through closeEvent, so Escape asks the same question as the close button of the
        // window.
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TF_MainForm::openHelp(const QString& file) { openHelpPage(file, this); }

void TF_MainForm::btnLoginClick()
{
    gOpenMode = QStringLiteral("hb");
    // Created at the first use and then kept. loggedIn() speaks of the latest showing only, so
    // reuse does not carry over an earlier success.
    if (!F_Login)
        F_Login = new TF_Login(this);
    try {
        runModal(*F_Login);
        // The dialog may already have connected to another account set; cancelLogin goes back to
        // the one still logged in to.
        if (!F_Login->loggedIn())
            cancelLogin();
    } catch (...) {
        // The mode must not survive an error, or code that runs later would still find it set.
        gOpenMode.clear();
        throw;
    }
    gOpenMode.clear();
    updateStatusPanes(false);
    // Runs after a cancelled login as well, and reloads role and parameters for whichever account
    // set is connected now.
    FormActivate();
}

void TF_MainForm::navClick(const QString& name)
{
    // Three names are handled here; the others go to runNavButton. When that returns false,
    // neither the panel nor the focus changes.
    if (name == QLatin1String("btn_Login")) {
        btnLoginClick();
    } else if (name == QLatin1String("btn_Help")) {
        openHelp(QStringLiteral("readme2.htm"));
    } else if (name == QLatin1String("btn_Tcxt")) {
        close();
    } else if (runNavButton(name, this)) {
        // Back from a window: the main window activates again, the focus on
        // the button that opened it (never left on 重新登录 for a stray Enter).
        FormActivate();
        QWidget* back = button(name);
        // FormActivate has just switched to panel 1, so a tile of another panel, such as
        // btn_Menu4_Btn1, is hidden by now and cannot take the focus; the first menu button takes
        // it instead.
        if (!back || !back->isVisible())
            back = button(QStringLiteral("menu1_btn"));
        if (back)
            back->setFocus(Qt::OtherFocusReason);
    }
}

TF_MainForm* F_MainForm() { return g_mainForm; }

void ensureHelpPages()
{
    // Unpacks the help pages from the program's resources next to the program. An existing page is
    // left alone, so a changed copy is kept.
    for (const char* f : {"readme.htm", "readme2.htm"}) {
        const QString target = programPath(QString::fromLatin1(f));
        if (QFile::exists(target))
            continue;
        // Qt gives a file copied from resources read-only permissions; the write permission is
        // added so that the page can be edited or replaced. If the copy fails, the loop simply
        // goes on.
        if (QFile::copy(QStringLiteral(":/help/") + QString::fromLatin1(f), target))
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
}

} // namespace velko
