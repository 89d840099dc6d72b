#include "core/mainform.h"

#include "core/apperror.h"
#include "core/backup.h"
#include "core/db.h"
#include "core/globals.h"
#include "core/login.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/oplog.h"
#include "core/params.h"
#include "core/skinstore.h"
#include "platform/appdir.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"
#include "platform/skin.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace velko {

namespace {

TF_MainForm* g_mainForm = nullptr;

// Picture of a function button: a coloured tile with one character.
QPixmap tileIcon(const QString& glyph, const QColor& color, int size)
{
    QPixmap pm(size * 2, size * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size);
    g.setColorAt(0, color.lighter(118));
    g.setColorAt(1, color.darker(108));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.22, size * 0.22);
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
    {"btn_Menu4_Btn6", "利", 0xc0392b}, {"btn_Menu4_Btn7", "员", 0x8e44ad}, {"btn_Menu6_Btn1", "商", 0x2e86de},
    {"btn_Menu6_Btn2", "供", 0x16a085}, {"btn_Menu6_Btn3", "客", 0x27ae60}, {"btn_Menu6_Btn8", "仓", 0xd35400},
    {"btn_Menu6_Btn9", "员", 0x8e44ad}, {"btn_Menu6_Btn4", "部", 0x3b7dd8}, {"btn_Menu6_Btn5", "设", 0x34495e},
    {"btn_Menu6_Btn6", "操", 0x2c3e50}, {"btn_Menu6_Btn7", "角", 0x7f8c8d}, {"btn_Menu6_BtnA", "初", 0x16a085},
    {"btn_Menu6_BtnB", "备", 0xc0392b}, {"btn_Menu6_BtnC", "帐", 0x2e86de}, {"btn_Menu6_BtnD", "维", 0x7f8c8d},
    {"btn_Menu8_Btn1", "应", 0x2e86de}, {"btn_Menu8_Btn2", "收", 0x27ae60}, {"btn_Menu8_Btn3", "表", 0x3b7dd8},
    {"btn_Menu8_Btn4", "应", 0xd35400}, {"btn_Menu8_Btn5", "付", 0xe67e22}, {"btn_Menu8_Btn6", "表", 0xc0392b},
    {"btn_Menu8_Btn7", "现", 0x16a085}, {"btn_Menu8_Btn8", "费", 0x8e44ad},
};

QColor tileColor(const QString& name, QString* glyph)
{
    for (const TileLook& t : kTileLooks)
        if (name == QLatin1String(t.name)) {
            *glyph = QString::fromUtf8(t.glyph);
            return QColor(t.color);
        }
    *glyph = QStringLiteral("库");
    return QColor(0x2e86de);
}

constexpr int kTilesPerRow = 6;

// The panels: title, subtitle and the groups of buttons, each group a row.
struct PanelGroup {
    QString caption;
    QStringList buttons;
};
struct PanelDef {
    int n;
    QString menuName;
    QString menuCaption;
    QString glyph;
    QString title;
    QString subtitle;
    QVector<PanelGroup> groups;
};

QVector<PanelDef> panelDefs()
{
    auto L = [](std::initializer_list<const char*> names) {
        QStringList l;
        for (const char* n : names)
            l << QString::fromLatin1(n);
        return l;
    };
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
          {QStringLiteral("经营分析"), L({"btn_Menu4_Btn5", "btn_Menu4_Btn6", "btn_Menu4_Btn7"})}}},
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

// The window's own look; the skin sets the palette around it.
const char kMainStyle[] = R"(
#topBar { background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #173f74, stop:1 #2a78c2); }
#topBar QLabel#appTitle { color: white; font-size: 20px; font-weight: bold; }
#topBar QLabel#appSubtitle { color: rgba(255,255,255,190); font-size: 12px; }
#topBar QToolButton { color: white; background: transparent; border: none; border-radius: 6px;
    padding: 4px 8px; font-size: 13px; }
#topBar QToolButton:hover { background: rgba(255,255,255,40); }
#topBar QToolButton:pressed { background: rgba(0,0,0,40); }
#menuColumn { background: #1f3550; }
#menuColumn QToolButton { color: #d6e2f0; background: transparent; border: none; border-left: 4px solid transparent;
    text-align: left; padding: 10px 14px; font-size: 15px; }
#menuColumn QToolButton:hover { background: #2a4768; color: white; }
#menuColumn QToolButton:checked { background: #e9eff6; color: #1f3550; border-left: 4px solid #2e86de;
    font-weight: bold; }
#menuColumn QLabel#menuHeader { color: #8fa7c2; font-size: 12px; padding: 14px 16px 6px 16px; }
QFrame#panelCard { background: rgba(255,255,255,235); border: 1px solid #d3dde8; border-radius: 10px; }
QLabel#panelTitle { color: #1f3550; font-size: 22px; font-weight: bold; }
QLabel#panelSubtitle { color: #6b7f95; font-size: 13px; }
QLabel#groupCaption { color: #2e86de; font-size: 14px; font-weight: bold; padding-top: 6px; }
QFrame#groupLine { background: #e1e8f0; max-height: 1px; min-height: 1px; }
QToolButton#tile { background: transparent; border: 1px solid transparent; border-radius: 10px;
    color: #2c3e50; font-size: 13px; padding: 6px; }
QToolButton#tile:hover { background: #eef5fd; border: 1px solid #b9d4f1; }
QToolButton#tile:pressed { background: #dcebfb; }
QToolButton#stockTile { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2e86de, stop:1 #1f5fa8);
    border: none; border-radius: 12px; color: white; font-size: 15px; font-weight: bold; padding: 12px; }
QToolButton#stockTile:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #3b93ea, stop:1 #2468b5); }
QStatusBar { background: #f3f6fa; border-top: 1px solid #d3dde8; }
QStatusBar QLabel { color: #34495e; padding: 2px 12px; }
)";

// The central area: tiles the background picture from the top-left corner.
class Backdrop : public QWidget {
public:
    Backdrop(const QPixmap* bg, QWidget* parent) : QWidget(parent), m_bg(bg) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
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
    const double s = size;
    QPolygonF roof;
    roof << QPointF(s * 0.08, s * 0.42) << QPointF(s * 0.5, s * 0.12) << QPointF(s * 0.92, s * 0.42);
    p.drawPolyline(roof);
    p.drawRect(QRectF(s * 0.16, s * 0.42, s * 0.68, s * 0.46));
    p.setBrush(QColor(255, 255, 255, 90));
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
    g_mainForm = this;
    setSoftInfo();
    m_bg = backgroundTile();
    setStyleSheet(QString::fromUtf8(kMainStyle));

    auto* central = new Backdrop(&m_bg, this);
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    buildTopBar();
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
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    TimerBackUp = new QTimer(this);
    TimerBackUp->setObjectName(QStringLiteral("TimerBackUp"));
    connect(TimerBackUp, &QTimer::timeout, this, [this] { TimerBackUpTimer(); });

    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 ") + gVersionLabel);
    resize(1200, 760);
    showPanel(1);
}

TF_MainForm::~TF_MainForm()
{
    if (g_mainForm == this)
        g_mainForm = nullptr;
    // Kept windows are children of this one: let the registry forget them first.
    releaseKeptForms();
}

void TF_MainForm::buildTopBar()
{
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("topBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setFixedHeight(68);
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(18, 6, 14, 6);
    h->setSpacing(4);

    auto* logo = new QLabel(bar);
    logo->setPixmap(tileIcon(QStringLiteral("V"), QColor(0x2e, 0x86, 0xde), 40));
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
                        {"btn_Help", "入门操作", "助"},  {"btn_Tcxt", "退出系统", "退"}};
    for (const Top& t : tops) {
        auto* b = new QToolButton(bar);
        const QString name = QString::fromLatin1(t.name);
        b->setObjectName(name);
        b->setText(QString::fromUtf8(t.caption));
        b->setIcon(QIcon(barIcon(QString::fromUtf8(t.glyph), 26)));
        b->setIconSize(QSize(26, 26));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setMinimumWidth(72);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        h->addWidget(b);
        m_buttons.insert(name, b);
        connect(b, &QToolButton::clicked, this, [this, name] { navClick(name); });
    }
}

QWidget* TF_MainForm::buildMenuColumn()
{
    auto* col = new QWidget(this);
    col->setObjectName(QStringLiteral("menuColumn"));
    col->setAttribute(Qt::WA_StyledBackground);
    col->setFixedWidth(168);
    auto* v = new QVBoxLayout(col);
    v->setContentsMargins(0, 0, 0, 12);
    v->setSpacing(2);
    auto* header = new QLabel(QStringLiteral("功能菜单"), col);
    header->setObjectName(QStringLiteral("menuHeader"));
    v->addWidget(header);
    auto* group = new QButtonGroup(col);
    group->setExclusive(true);
    for (const PanelDef& d : panelDefs()) {
        auto* b = new QToolButton(col);
        b->setObjectName(d.menuName);
        b->setText(d.menuCaption);
        b->setIcon(QIcon(tileIcon(d.glyph, QColor(0x2e, 0x86, 0xde), 24)));
        b->setIconSize(QSize(24, 24));
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(46);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        group->addButton(b);
        v->addWidget(b);
        m_buttons.insert(d.menuName, b);
        const int n = d.n;
        connect(b, &QToolButton::clicked, this, [this, n] { showPanel(n); });
    }
    v->addStretch(1);
    auto* foot = new QLabel(QStringLiteral("F1 帮助  ·  Esc 退出"), col);
    foot->setObjectName(QStringLiteral("menuHeader"));
    v->addWidget(foot);
    return col;
}

QWidget* TF_MainForm::buildPanels()
{
    auto* area = new QWidget(this);
    auto* stack = new QGridLayout(area);
    stack->setContentsMargins(24, 22, 24, 22);
    for (const PanelDef& d : panelDefs()) {
        QWidget* p = buildPanel(d.n, d.title, d.subtitle);
        auto* card = static_cast<QVBoxLayout*>(p->findChild<QWidget*>(QStringLiteral("groups"))->layout());
        for (const PanelGroup& g : d.groups) {
            auto* cap = new QLabel(g.caption, p);
            cap->setObjectName(QStringLiteral("groupCaption"));
            card->addWidget(cap);
            auto* line = new QFrame(p);
            line->setObjectName(QStringLiteral("groupLine"));
            card->addWidget(line);
            // Long groups wrap into even rows so the panel fits the screen.
            const int rows = int((g.buttons.size() + kTilesPerRow - 1) / kTilesPerRow);
            const int perRow = int((g.buttons.size() + rows - 1) / rows);
            QHBoxLayout* row = nullptr;
            int inRow = 0;
            for (const QString& name : g.buttons) {
                if (!row || inRow == perRow) {
                    if (row) {
                        row->addStretch(1);
                        card->addLayout(row);
                    }
                    row = new QHBoxLayout;
                    row->setSpacing(10);
                    inRow = 0;
                }
                ++inRow;
                const NavButton* nb = findNavButton(name);
                auto* b = new QToolButton(p);
                b->setObjectName(QStringLiteral("tile"));
                b->setProperty("navName", name);
                b->setText(nb ? nb->label : name);
                QString glyph;
                const QColor c = tileColor(name, &glyph);
                b->setIcon(QIcon(tileIcon(glyph, c, 52)));
                b->setIconSize(QSize(52, 52));
                b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                b->setFixedSize(112, 104);
                b->setCursor(Qt::PointingHandCursor);
                b->setFocusPolicy(Qt::NoFocus);
                row->addWidget(b);
                m_buttons.insert(name, b);
                connect(b, &QToolButton::clicked, this, [this, name] { navClick(name); });
            }
            row->addStretch(1);
            card->addLayout(row);
        }
        card->addStretch(1);
        // The stock query of every panel.
        auto* side = p->findChild<QWidget*>(QStringLiteral("side"));
        const QString stockName = QStringLiteral("img_Menu%1_Cangku").arg(d.n);
        auto* stock = new QToolButton(side);
        stock->setObjectName(QStringLiteral("stockTile"));
        stock->setProperty("navName", stockName);
        stock->setText(QStringLiteral("库存商品变动查询"));
        stock->setIcon(QIcon(warehouseIcon(96)));
        stock->setIconSize(QSize(96, 96));
        stock->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        stock->setFixedSize(180, 180);
        stock->setCursor(Qt::PointingHandCursor);
        stock->setFocusPolicy(Qt::NoFocus);
        side->layout()->addWidget(stock);
        static_cast<QVBoxLayout*>(side->layout())->addStretch(1);
        m_buttons.insert(stockName, stock);
        connect(stock, &QToolButton::clicked, this, [this, stockName] { navClick(stockName); });
        stack->addWidget(p, 0, 0);
        m_panels.insert(d.n, p);
    }
    return area;
}

QWidget* TF_MainForm::buildPanel(int n, const QString& title, const QString& subtitle)
{
    auto* p = new QFrame(this);
    p->setObjectName(QStringLiteral("panelCard"));
    p->setProperty("panelName", QStringLiteral("RzPanel_Menu%1").arg(n));
    auto* outer = new QVBoxLayout(p);
    outer->setContentsMargins(28, 22, 28, 22);
    outer->setSpacing(4);
    auto* t = new QLabel(title, p);
    t->setObjectName(QStringLiteral("panelTitle"));
    auto* s = new QLabel(subtitle, p);
    s->setObjectName(QStringLiteral("panelSubtitle"));
    outer->addWidget(t);
    outer->addWidget(s);
    auto* body = new QHBoxLayout;
    body->setSpacing(28);
    auto* groups = new QWidget(p);
    groups->setObjectName(QStringLiteral("groups"));
    auto* gl = new QVBoxLayout(groups);
    gl->setContentsMargins(0, 8, 0, 0);
    gl->setSpacing(8);
    auto* side = new QWidget(p);
    side->setObjectName(QStringLiteral("side"));
    auto* sl = new QVBoxLayout(side);
    sl->setContentsMargins(0, 40, 0, 0);
    body->addWidget(groups, 1);
    body->addWidget(side);
    outer->addLayout(body, 1);
    return p;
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
    if (!m_panels.contains(n))
        return;
    if (n == 1 || n == 2)
        setBtnPosition();
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it)
        it.value()->setVisible(it.key() == n);
    m_panel = n;
    if (auto* b = button(QStringLiteral("menu%1_btn").arg(n)))
        b->setChecked(true);
}

// ---- Life ----------------------------------------------------------------------

void TF_MainForm::updateStatusPanes(bool withLoginTime)
{
    RzStatusPane_Admin->setText(QStringLiteral("操作员：") + gOperatorName);
    RzStatusPane_Rj->setText(QStringLiteral("当前帐套:") + gZtName);
    if (withLoginTime)
        RzStatusPane_LoginTime->setText(QStringLiteral("登录时间:")
                                        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

bool TF_MainForm::FormShow()
{
    if (gClosing == QLatin1String("1"))
        return true;
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 ") + gVersionLabel);
    RzStatusPane_Rj->setText(gBrand + QStringLiteral("软件"));
    // The skin window lives for the run; every start applies "iMaginary".
    installSkinStore();
    applyStartSkin();

    gOpenMode = QStringLiteral("hb");
    auto dlg = std::make_unique<TF_Login>(this);
    gOpenMode.clear();
    runModal(*dlg);
    const bool ok = dlg->loggedIn();
    dlg.reset();
    if (!ok)
        return false;
    updateStatusPanes(true);
    Timer1->start(200);
    return true;
}

void TF_MainForm::FormActivate()
{
    showPanel(1);
    loadXtcs();
    setBtnPosition();
    gPrinDjh.clear();
    gZdthDjh.clear();
    gClosing.clear();
    initYhspKcsp(QDate::currentDate().toString(QStringLiteral("yyyy-MM")));
    setWindowTitle(gBrand + QStringLiteral("Velko管理系统 [") + gCJc + QStringLiteral("] ") + gVersionLabel);
    // Hours to milliseconds; 0 hours never fires.
    if (gBackAuto == QLatin1String("1"))
        setBackupInterval(qint64(gBackSj) * 3600000);
    if (!isVisible()) {
        // Without a window manager to maximise it, fill the screen ourselves.
        if (QScreen* s = screen())
            setGeometry(s->availableGeometry());
        showMaximized();
    }
}

void TF_MainForm::setBackupInterval(qint64 ms)
{
    // Within what a timer can count.
    if (ms <= 0)
        return;
    const int interval = int(qMin<qint64>(ms, INT_MAX));
    if (TimerBackUp->isActive() && TimerBackUp->interval() == interval)
        return;
    TimerBackUp->start(interval);
}

int TF_MainForm::deleteBackupFiles(const QString& folder) { return velko::deleteBackupFiles(folder); }

void TF_MainForm::Timer1Timer()
{
    Timer1->stop();
    // The tip of the day and the reminders open when their windows are there.
    bool shown = false;
    if (isParaOn(gCsMryt) && isFormRegistered(QStringLiteral("TF_Mryt")))
        shown = openForm(QStringLiteral("TF_Mryt"), this);
    if (isParaOn(gCsTx) && isFormRegistered(QStringLiteral("TF_Sjtx")))
        shown = openForm(QStringLiteral("TF_Sjtx"), this) || shown;
    if (shown)
        FormActivate();
}

void TF_MainForm::TimerBackUpTimer()
{
    const BackupResult r = backupDatabase();
    if (r.status == BackupResult::Failed)
        prompt().warning(kCaptionSystem, QStringLiteral("数据库自动备份失败！\r\n\r\n") + r.error);
}

bool TF_MainForm::FormClose()
{
    if (m_closed)
        return true;
    if (!prompt().question(kCaptionRemind, QStringLiteral("是否要退出系统？")))
        return false;
    try {
        writeLog(QStringLiteral("退出系统"));
    } catch (...) {
    }
    BackupResult r;
    const bool onExit = gBackExit == QLatin1String("1");
    const bool none = !onExit && gBackAuto != QLatin1String("1");
    if (onExit || none) {
        try {
            r = backupDatabase();
        } catch (const std::exception& e) {
            // The settings could not be written: the program stays open.
            ApplicationEvents1Exception(QString::fromUtf8(e.what()));
            return false;
        }
    }
    if (r.status == BackupResult::Failed)
        prompt().warning(kCaptionSystem, QStringLiteral("退出时数据库备份失败！\r\n\r\n") + r.error);
    gClosing = QStringLiteral("1");
    m_closed = true;
    TimerBackUp->stop();
    return true;
}

void TF_MainForm::closeEvent(QCloseEvent* e)
{
    if (!FormClose()) {
        e->ignore();
        return;
    }
    releaseKeptForms();
    e->accept();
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
        close();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

void TF_MainForm::openHelp(const QString& file)
{
    const QString path = programPath(file);
    if (!shellOpen(path))
        prompt().information(kCaptionSystem, QStringLiteral("无法打开帮助文件 ") + QDir::toNativeSeparators(path));
}

void TF_MainForm::btnLoginClick()
{
    gOpenMode = QStringLiteral("hb");
    if (!F_Login)
        F_Login = new TF_Login(this);
    try {
        runModal(*F_Login);
        if (!F_Login->loggedIn())
            cancelLogin();
    } catch (...) {
        gOpenMode.clear();
        throw;
    }
    gOpenMode.clear();
    updateStatusPanes(false);
    FormActivate();
}

void TF_MainForm::navClick(const QString& name)
{
    if (name == QLatin1String("btn_Login")) {
        btnLoginClick();
    } else if (name == QLatin1String("btn_Help")) {
        openHelp(QStringLiteral("readme2.htm"));
    } else if (name == QLatin1String("btn_Tcxt")) {
        close();
    } else if (runNavButton(name, this)) {
        // Back from a window: the main window activates again.
        FormActivate();
    }
}

TF_MainForm* F_MainForm() { return g_mainForm; }

void ensureHelpPages()
{
    for (const char* f : {"readme.htm", "readme2.htm"}) {
        const QString target = programPath(QString::fromLatin1(f));
        if (QFile::exists(target))
            continue;
        if (QFile::copy(QStringLiteral(":/help/") + QString::fromLatin1(f), target))
            QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
    }
}

} // namespace velko
