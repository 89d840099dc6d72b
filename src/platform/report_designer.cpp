/*
 * Lets the operator edit a report template on a drawn page and in property boxes, and writes it
 * back to its file. The dialog owns the one design, m_t, and the selection, m_band and m_object;
 * the canvas holds just the state of a drag, reads the design while painting and asks the dialog
 * for each change. A selection fills the boxes through showProperties, an edit in a box goes back
 * through the apply functions, and both kinds of change end in touched, which marks the design
 * modified and repaints. Saving checks the text before and after it is written.
 */
#include "platform/report_designer.h"

#include "platform/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velko::report {

namespace {

constexpr double kStep = 0.5;     // mm: the grid and the arrow keys' step
constexpr double kBandGap = 14;   // px between bands, for the band's name

// The enum value beside each caption becomes the item data of the combo boxes, so entries can be
// put in another order here without changing what a choice means.
const QPair<BandType, const char*> kBandCaptions[] = {
    {BandType::Title, "报表标题"},   {BandType::PageHeader, "页头"}, {BandType::ColumnHeader, "列头"},
    {BandType::Detail, "明细数据"},  {BandType::Summary, "报表合计"}, {BandType::PageFooter, "页脚"},
};

const QPair<ObjectKind, const char*> kKindCaptions[] = {
    {ObjectKind::Text, "文本"},   {ObjectKind::Line, "线条"},    {ObjectKind::Rect, "矩形"},
    {ObjectKind::Barcode, "条码"}, {ObjectKind::Picture, "图片"},
};

// Gives the empty text for a type the table does not list, so a new band type needs its row above
// to get a name.
QString bandCaption(BandType t)
{
    for (const auto& c : kBandCaptions)
        if (c.first == t)
            return QString::fromUtf8(c.second);
    return {};
}

QString kindCaption(ObjectKind k)
{
    for (const auto& c : kKindCaptions)
        if (c.first == k)
            return QString::fromUtf8(c.second);
    return {};
}

// One decimal is enough to show the half-millimetre grid. The range starts at 0, so a box cannot
// be typed to a negative position or size.
QDoubleSpinBox* mmBox(QWidget* parent, double max = 2000)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setRange(0, max);
    b->setDecimals(1);
    b->setSingleStep(kStep);
    b->setSuffix(QStringLiteral(" mm"));
    return b;
}

} // namespace

// Rounds to the nearest grid line: 3.3 mm is 6.6 steps, rounds to 7 and gives 3.5 mm.
double snapMm(double mm) { return std::round(mm / kStep) * kStep; }

// ---- Canvas --------------------------------------------------------------------

DesignCanvas::DesignCanvas(TF_ReportDesigner* designer) : QWidget(designer), m_d(designer)
{
    setObjectName(QStringLiteral("canvas"));
    // A click or Tab must be able to give the canvas the focus, or the arrow keys and Delete would
    // not reach keyPressEvent.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // Without this the Window colour set below would not be painted around the page.
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, QColor(0xd8, 0xdc, 0xe2));
    setPalette(p);
}

// Pixel position where a band's own area begins, below its name strip. Each band before it adds
// its height and one strip: with bands of 12 and 8 mm, band 1 starts 12 mm and two strips (28 px)
// under the top margin. Passing the number of bands is allowed and gives the place a further band
// would take, which sizeHint and paintEvent use to find the end of the page.
double DesignCanvas::bandTop(int band) const
{
    const ReportTemplate& t = m_d->design();
    double y = m_top + t.marginTop * m_scale;
    for (int i = 0; i < band && i < t.bands.size(); ++i)
        y += t.bands[i].height * m_scale + kBandGap;
    return y + kBandGap;
}

// Turns an object's millimetres, counted from the left margin and the band's top, into canvas
// pixels. Both sides are at least 2 px, so a line of height 0 still has an area to click and to
// frame. The indexes are not checked; callers pass ones that exist.
QRectF DesignCanvas::objectRect(int band, int object) const
{
    const ReportTemplate& t = m_d->design();
    const QRectF& r = t.bands[band].objects[object].rect;
    const double x0 = m_left + t.marginLeft * m_scale;
    return QRectF(x0 + r.x() * m_scale, bandTop(band) + r.y() * m_scale, std::max(2.0, r.width() * m_scale),
                  std::max(2.0, r.height() * m_scale));
}

// Room for the bands, the bottom margin and 40 px to spare, but at least half the paper's height.
// The scroll area does not size the canvas, so buildUi and touched resize it to this by hand.
QSize DesignCanvas::sizeHint() const
{
    const ReportTemplate& t = m_d->design();
    const double h = bandTop(int(t.bands.size())) + t.marginBottom * m_scale + 40;
    return QSize(int(m_left + t.pageWidth * m_scale + 40), int(std::max(h, t.pageHeight * m_scale * 0.5)));
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, false);
    const ReportTemplate& t = m_d->design();
    // The page is drawn as tall as its bands and margins, not as the paper. bandTop of the band
    // count includes a name strip for a band that is not there, hence the one kBandGap taken off.
    const double pageH = bandTop(int(t.bands.size())) - kBandGap + t.marginBottom * m_scale - m_top;
    const QRectF page(m_left, m_top, t.pageWidth * m_scale, pageH);
    p.fillRect(page, Qt::white);
    p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
    p.drawRect(page);
    const double x0 = m_left + t.marginLeft * m_scale;
    const double w = t.contentWidth() * m_scale;
    QFont labelFont = font();
    labelFont.setPointSizeF(8);
    for (int b = 0; b < t.bands.size(); ++b) {
        const ReportBand& band = t.bands[b];
        const double top = bandTop(b);
        const QRectF area(x0, top, w, band.height * m_scale);
        // With an object selected m_band is set too; the strip is coloured only when the band
        // itself is the selection.
        const bool bandSelected = m_d->selectedBand() == b && m_d->selectedObject() < 0;
        p.fillRect(QRectF(x0, top - kBandGap, w, kBandGap - 1), bandSelected ? QColor(0xb8, 0xd4, 0xf4) : QColor(0xee, 0xee, 0xee));
        p.setFont(labelFont);
        p.setPen(QColor(0x40, 0x40, 0x40));
        QString name = bandCaption(band.type);
        if (!band.dataset.isEmpty())
            name += QStringLiteral("：") + band.dataset;
        if (band.columns > 1)
            name += QStringLiteral("（%1列）").arg(band.columns);
        p.drawText(QRectF(x0 + 4, top - kBandGap, w - 8, kBandGap - 1), Qt::AlignLeft | Qt::AlignVCenter, name);
        p.setPen(QPen(QColor(0xc0, 0xc0, 0xc0), 1, Qt::DashLine));
        p.drawRect(area);
        // Label columns: the width one label takes.
        if (band.columns > 1)
            for (int c = 1; c < band.columns; ++c)
                p.drawLine(QPointF(x0 + w * c / band.columns, top), QPointF(x0 + w * c / band.columns, top + area.height()));
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject& obj = band.objects[o];
            const QRectF r = objectRect(b, o);
            p.setPen(QPen(obj.color.isValid() ? obj.color : Qt::black, 1));
            QFont f(obj.fontFamily.isEmpty() ? t.fontFamily : obj.fontFamily);
            // The size times 0.3528 is millimetres and times m_scale pixels, so size 10 is 3.528
            // mm high at the canvas's scale. An object size of 0 takes the template's, and 6 px is
            // the least drawn.
            f.setPixelSize(std::max(6, int((obj.fontSize > 0 ? obj.fontSize : t.fontSize) * 0.3528 * m_scale)));
            f.setBold(obj.bold);
            f.setItalic(obj.italic);
            p.setFont(f);
            switch (obj.kind) {
            case ObjectKind::Line:
                // Uses the object's own size, not r, whose sides are widened to 2 px: a line of
                // height 0 would otherwise come out slanted.
                p.drawLine(r.topLeft(), QPointF(r.left() + obj.rect.width() * m_scale, r.top() + obj.rect.height() * m_scale));
                break;
            case ObjectKind::Rect:
                if (obj.fill.isValid())
                    p.fillRect(r, obj.fill);
                p.drawRect(r);
                break;
            case ObjectKind::Barcode:
                p.fillRect(r, QColor(0xf4, 0xf4, 0xf4));
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("▌▍▌▌▍ ") + obj.symbology + QStringLiteral("\n") + obj.text);
                break;
            case ObjectKind::Picture:
                p.drawRect(r);
                p.drawText(r, Qt::AlignCenter, QStringLiteral("图片 ") + (obj.file.isEmpty() ? obj.text : obj.file));
                break;
            case ObjectKind::Text:
                p.setPen(QPen(QColor(0xd0, 0xd0, 0xd0), 1, Qt::DotLine));
                p.drawRect(r);
                // The dotted frame has changed the pen, so the text's colour is set again before
                // it is drawn.
                p.setPen(obj.color);
                p.drawText(r, obj.align.toInt() | (obj.wordWrap ? int(Qt::TextWordWrap) : 0), obj.text);
                break;
            }
            if (m_d->selectedBand() == b && m_d->selectedObject() == o) {
                p.setPen(QPen(QColor(0x1f, 0x6f, 0xd0), 1, Qt::DashLine));
                p.drawRect(r.adjusted(-2, -2, 2, 2));
                // The resize handle, 7 px square over the lower right corner. mousePressEvent
                // looks for it at the same corner in an 11 px square, so the two must be moved
                // together.
                p.fillRect(QRectF(r.right() - 3, r.bottom() - 3, 7, 7), QColor(0x1f, 0x6f, 0xd0));
            }
        }
    }
}

// Looks for what was pressed in a fixed order: the selected object's handle, then objects, then
// bands. The handle comes first because it overlaps its own object and perhaps others, and a press
// on it would otherwise start a move. A press that meets none of these leaves the selection as it
// was.
void DesignCanvas::mousePressEvent(QMouseEvent* e)
{
    setFocus();
    const QPointF at = e->position();
    const ReportTemplate& t = m_d->design();
    // The handle of the selected object resizes it.
    if (m_d->currentObject()) {
        const QRectF r = objectRect(m_d->selectedBand(), m_d->selectedObject());
        if (QRectF(r.right() - 5, r.bottom() - 5, 11, 11).contains(at)) {
            m_drag = Drag::Resize;
            m_pressAt = at;
            m_startRect = m_d->currentObject()->rect;
            return;
        }
    }
    // Goes backwards because later objects are painted over earlier ones, so the topmost under the
    // pointer is taken. The 2 px margin matches the selection frame and helps to hit thin lines.
    for (int b = int(t.bands.size()) - 1; b >= 0; --b)
        for (int o = int(t.bands[b].objects.size()) - 1; o >= 0; --o)
            if (objectRect(b, o).adjusted(-2, -2, 2, 2).contains(at)) {
                m_d->select(b, o);
                m_drag = Drag::Move;
                m_pressAt = at;
                m_startRect = t.bands[b].objects[o].rect;
                return;
            }
    // The name strip counts as part of its band, and only the height of the press matters, so a
    // press beside the page at that height selects the band as well. Object -1 means the band
    // itself.
    for (int b = 0; b < t.bands.size(); ++b)
        if (at.y() >= bandTop(b) - kBandGap && at.y() < bandTop(b) + t.bands[b].height * m_scale) {
            m_d->select(b, -1);
            return;
        }
}

// Works from the rectangle at the press and the whole distance since, not from the last move, so
// rounding to the grid does not pile up. An object at x = 2 mm dragged by 1.3 mm is at 3.3 and
// lands on 3.5. Resizing keeps each side at one grid step or more.
void DesignCanvas::mouseMoveEvent(QMouseEvent* e)
{
    if (m_drag == Drag::None || !m_d->currentObject())
        return;
    const QPointF d = (e->position() - m_pressAt) / m_scale;
    QRectF r = m_startRect;
    if (m_drag == Drag::Move)
        r.moveTo(snapMm(r.x() + d.x()), snapMm(r.y() + d.y()));
    else
        r.setSize(QSizeF(std::max(kStep, snapMm(r.width() + d.x())), std::max(kStep, snapMm(r.height() + d.y()))));
    // Pointer moves within the same grid step change nothing and must not mark the design modified
    // or reload the boxes.
    if (r != m_d->currentObject()->rect)
        m_d->setSelectedRect(r);
}

// Without this the next press on a bare band would let the old drag go on.
void DesignCanvas::mouseReleaseEvent(QMouseEvent*) { m_drag = Drag::None; }

// Arrows move the selected object by one grid step, or with Shift change its width and height.
// Delete comes here only while the canvas has the focus; in a text box it edits the text.
void DesignCanvas::keyPressEvent(QKeyEvent* e)
{
    const bool resize = e->modifiers() & Qt::ShiftModifier;
    double dx = 0, dy = 0;
    switch (e->key()) {
    case Qt::Key_Left: dx = -kStep; break;
    case Qt::Key_Right: dx = kStep; break;
    case Qt::Key_Up: dy = -kStep; break;
    case Qt::Key_Down: dy = kStep; break;
    case Qt::Key_Delete:
        m_d->deleteSelected();
        return;
    default:
        // The base class leaves the key unaccepted, so it travels up to the dialog, where Ctrl+S
        // and Esc are handled.
        QWidget::keyPressEvent(e);
        return;
    }
    if (resize)
        m_d->resizeSelected(dx, dy);
    else
        m_d->moveSelected(dx, dy);
}

// ---- Designer ------------------------------------------------------------------

TF_ReportDesigner::TF_ReportDesigner(const QString& path, QWidget* parent) : QDialog(parent), m_path(path)
{
    setObjectName(QStringLiteral("F_ReportDesigner"));
    try {
        m_t = loadTemplateForDesign(path, &m_read);
    } catch (const ReportError& e) {
        // What could not be read whole cannot be shown whole: a design of part
        // of it, or an empty one, saved over it would lose the rest.
        m_refusal = e.message();
        m_t = ReportTemplate();
        // Gives the read-only window a title to show; nothing of this empty design can be saved,
        // as save refuses while m_refusal is set.
        m_t.title = QFileInfo(path).completeBaseName();
        showError(ErrorBox::Warning, m_refusal + QStringLiteral("\n\n报表模板不能打开设计，文件没有改动。"), &e, e.detail());
    }
    // A missing file: an empty design with the usual bands, so there is somewhere to put objects.
    if (!m_read && m_refusal.isEmpty() && m_t.bands.isEmpty()) {
        ReportBand title;
        title.type = BandType::Title;
        title.height = 12;
        ReportBand detail;
        detail.type = BandType::Detail;
        detail.height = 8;
        m_t.bands = {title, detail};
    }
    setWindowTitle(QStringLiteral("报表设计 - ") + QFileInfo(path).fileName());
    resize(1300, 700);
    // Comes after the template is loaded: building the canvas takes its size from the design, and
    // the insert list is filled from the design's expressions and variables.
    buildUi();
    if (!m_t.bands.isEmpty())
        select(0, m_t.bands[0].objects.isEmpty() ? -1 : 0);
    // select has already done this when there is a band; without one the boxes would stay unfilled
    // and the band and object boxes enabled.
    showProperties();
    if (isRefused()) {
        setWindowTitle(windowTitle() + QStringLiteral("（只读）"));
        btnSave->setEnabled(false);
    }
}

int TF_ReportDesigner::exec()
{
    // The operator was told why; there is nothing to design.
    if (isRefused())
        return QDialog::Rejected;
    return QDialog::exec();
}

// Builds the toolbar, the canvas in its scroll area and the three property groups, and makes the
// connections last, so that filling the combo boxes and setting ranges does not call the apply
// functions before their widgets exist.
void TF_ReportDesigner::buildUi()
{
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto button = [this](const QString& caption, const char* name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        // Push buttons in a dialog are otherwise auto-default, and Enter in a property box would
        // press one of them.
        b->setAutoDefault(false);
        b->setMinimumHeight(28);
        return b;
    };
    btnSave = button(QStringLiteral("保存(Ctrl+S)"), "btnSave");
    comAddObject = new QComboBox(this);
    comAddObject->setObjectName(QStringLiteral("comAddObject"));
    // Item 0 is a heading, not a choice: the handlers below skip it and return to it after each
    // use.
    comAddObject->addItem(QStringLiteral("添加对象…"));
    for (const auto& k : kKindCaptions)
        comAddObject->addItem(QString::fromUtf8(k.second), int(k.first));
    comAddBand = new QComboBox(this);
    comAddBand->setObjectName(QStringLiteral("comAddBand"));
    comAddBand->addItem(QStringLiteral("添加区域…"));
    for (const auto& b : kBandCaptions)
        comAddBand->addItem(QString::fromUtf8(b.second), int(b.first));
    btnDelete = button(QStringLiteral("删除(Del)"), "btnDelete");
    comInsert = new QComboBox(this);
    comInsert->setObjectName(QStringLiteral("comInsert"));
    comInsert->setMinimumWidth(240);
    btnInsert = button(QStringLiteral("插入字段/变量"), "btnInsert");
    btnClose = button(QStringLiteral("退出(Esc)"), "btnClose");
    bar->addWidget(btnSave);
    bar->addWidget(comAddObject);
    bar->addWidget(comAddBand);
    bar->addWidget(btnDelete);
    bar->addSpacing(16);
    bar->addWidget(comInsert);
    bar->addWidget(btnInsert);
    bar->addStretch();
    bar->addWidget(btnClose);
    root->addLayout(bar);

    auto* body = new QHBoxLayout;
    canvas = new DesignCanvas(this);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(canvas);
    scroll->setWidgetResizable(false);
    canvas->resize(canvas->sizeHint());
    body->addWidget(scroll, 1);

    auto* side = new QVBoxLayout;
    auto* objBox = new QGroupBox(QStringLiteral("对象属性"), this);
    auto* of = new QFormLayout(objBox);
    pKind = new QLabel(objBox);
    pX = mmBox(objBox);
    pY = mmBox(objBox);
    pW = mmBox(objBox);
    pH = mmBox(objBox);
    pText = new QLineEdit(objBox);
    pText->setObjectName(QStringLiteral("pText"));
    pObjFontSize = new QDoubleSpinBox(objBox);
    // 0 is allowed and means the template's font size, which paintEvent then takes.
    pObjFontSize->setRange(0, 72);
    pObjFontSize->setDecimals(1);
    pBold = new QCheckBox(QStringLiteral("粗体"), objBox);
    pAlign = new QComboBox(objBox);
    // The order is a rule: applyObjectProperties and showProperties both count 0 as left, 1 as
    // centre and 2 as right.
    pAlign->addItems({QStringLiteral("左对齐"), QStringLiteral("居中"), QStringLiteral("右对齐")});
    pSymbology = new QComboBox(objBox);
    pSymbology->addItems({QStringLiteral("code128"), QStringLiteral("code39"), QStringLiteral("ean13"), QStringLiteral("qr")});
    pMask = new QLineEdit(objBox);
    of->addRow(QStringLiteral("类型："), pKind);
    of->addRow(QStringLiteral("左："), pX);
    of->addRow(QStringLiteral("上："), pY);
    of->addRow(QStringLiteral("宽："), pW);
    of->addRow(QStringLiteral("高："), pH);
    of->addRow(QStringLiteral("内容："), pText);
    of->addRow(QStringLiteral("字号："), pObjFontSize);
    of->addRow(QString(), pBold);
    of->addRow(QStringLiteral("对齐："), pAlign);
    of->addRow(QStringLiteral("条码类型："), pSymbology);
    of->addRow(QStringLiteral("数字格式："), pMask);
    side->addWidget(objBox);

    auto* bandBox = new QGroupBox(QStringLiteral("区域属性"), this);
    auto* bf = new QFormLayout(bandBox);
    pBandType = new QComboBox(bandBox);
    for (const auto& b : kBandCaptions)
        pBandType->addItem(QString::fromUtf8(b.second), int(b.first));
    pBandHeight = mmBox(bandBox, 500);
    pDataset = new QLineEdit(bandBox);
    pColumns = new QSpinBox(bandBox);
    pColumns->setRange(1, 20);
    bf->addRow(QStringLiteral("区域类型："), pBandType);
    bf->addRow(QStringLiteral("高度："), pBandHeight);
    bf->addRow(QStringLiteral("数据集："), pDataset);
    bf->addRow(QStringLiteral("列数："), pColumns);
    side->addWidget(bandBox);

    auto* tBox = new QGroupBox(QStringLiteral("报表属性"), this);
    auto* tf = new QFormLayout(tBox);
    pTitle = new QLineEdit(tBox);
    pPageW = mmBox(tBox);
    pPageH = mmBox(tBox);
    const QString marginNames[] = {QStringLiteral("左边距："), QStringLiteral("上边距："), QStringLiteral("右边距："),
                                   QStringLiteral("下边距：")};
    tf->addRow(QStringLiteral("标题："), pTitle);
    tf->addRow(QStringLiteral("纸宽："), pPageW);
    tf->addRow(QStringLiteral("纸高："), pPageH);
    // Left, top, right, bottom: showProperties and applyTemplateProperties use the same order by
    // index.
    for (int i = 0; i < 4; ++i) {
        pMargins[i] = mmBox(tBox, 200);
        tf->addRow(marginNames[i], pMargins[i]);
    }
    pFontFamily = new QLineEdit(tBox);
    pFontSize = new QDoubleSpinBox(tBox);
    pFontSize->setRange(4, 72);
    pFontSize->setDecimals(1);
    tf->addRow(QStringLiteral("字体："), pFontFamily);
    tf->addRow(QStringLiteral("字号："), pFontSize);
    side->addWidget(tBox);
    side->addStretch();
    auto* sideWidget = new QWidget(this);
    sideWidget->setLayout(side);
    // The properties scroll on a low screen instead of making the window taller than it.
    auto* sideScroll = new QScrollArea(this);
    sideScroll->setWidget(sideWidget);
    sideScroll->setWidgetResizable(true);
    sideScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sideScroll->setFixedWidth(350);
    body->addWidget(sideScroll);
    root->addLayout(body, 1);

    // valueChanged, toggled and currentIndexChanged also fire when showProperties fills the boxes;
    // m_loading makes the apply functions ignore that. textEdited comes only from the operator's
    // typing.
    for (QDoubleSpinBox* b : {pX, pY, pW, pH, pObjFontSize})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { applyObjectProperties(); });
    connect(pText, &QLineEdit::textEdited, this, [this] { applyObjectProperties(); });
    connect(pMask, &QLineEdit::textEdited, this, [this] { applyObjectProperties(); });
    connect(pBold, &QCheckBox::toggled, this, [this] { applyObjectProperties(); });
    connect(pAlign, &QComboBox::currentIndexChanged, this, [this] { applyObjectProperties(); });
    connect(pSymbology, &QComboBox::currentIndexChanged, this, [this] { applyObjectProperties(); });
    connect(pBandType, &QComboBox::currentIndexChanged, this, [this] { applyBandProperties(); });
    connect(pBandHeight, &QDoubleSpinBox::valueChanged, this, [this] { applyBandProperties(); });
    connect(pDataset, &QLineEdit::textEdited, this, [this] { applyBandProperties(); });
    connect(pColumns, &QSpinBox::valueChanged, this, [this] { applyBandProperties(); });
    connect(pTitle, &QLineEdit::textEdited, this, [this] { applyTemplateProperties(); });
    connect(pFontFamily, &QLineEdit::textEdited, this, [this] { applyTemplateProperties(); });
    for (QDoubleSpinBox* b : {pPageW, pPageH, pMargins[0], pMargins[1], pMargins[2], pMargins[3], pFontSize})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { applyTemplateProperties(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { save(); });
    // reject is overridden, so this button asks about unsaved changes just as Esc does.
    connect(btnClose, &QPushButton::clicked, this, &TF_ReportDesigner::reject);
    connect(btnDelete, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] {
        if (!comInsert->currentText().isEmpty())
            insertExpression(comInsert->currentText());
    });
    // activated fires for the operator's choice and not for setCurrentIndex, so going back to item
    // 0 does not call this again.
    connect(comAddObject, &QComboBox::activated, this, [this](int i) {
        if (i > 0)
            addObject(ObjectKind(comAddObject->itemData(i).toInt()));
        comAddObject->setCurrentIndex(0);
    });
    connect(comAddBand, &QComboBox::activated, this, [this](int i) {
        if (i > 0)
            addBand(BandType(comAddBand->itemData(i).toInt()));
        comAddBand->setCurrentIndex(0);
    });
    comInsert->addItems(insertableExpressions());
}

// Replaces what was known of this dataset and keeps the other datasets' fields. The list is
// rebuilt whole, because entries from the template and from the fields share it and are kept free
// of duplicates.
void TF_ReportDesigner::setFieldNames(const QString& dataset, const QStringList& fields)
{
    m_fields[dataset] = fields;
    comInsert->clear();
    comInsert->addItems(insertableExpressions());
}

// Collects, in this order, expressions already used in objects, the template's variables and the
// fields given by setFieldNames. The first place an expression turns up decides its position;
// later ones equal to it are left out.
QStringList TF_ReportDesigner::insertableExpressions() const
{
    QStringList out;
    // What the template's objects already name.
    static const QRegularExpression expr(QStringLiteral("\\[([^\\[\\]|?]+)[^\\[\\]]*\\]"));
    for (const ReportBand& b : m_t.bands)
        for (const ReportObject& o : b.objects)
            for (auto it = expr.globalMatch(o.text); it.hasNext();) {
                // The capture ends at the first | or ?, so "[ a.b |0.00]" is offered as "[a.b]",
                // without its format and outer spaces.
                const QString e = QLatin1Char('[') + it.next().captured(1).trimmed() + QLatin1Char(']');
                if (!out.contains(e))
                    out << e;
            }
    for (auto it = m_t.variables.begin(); it != m_t.variables.end(); ++it) {
        const QString e = QLatin1Char('[') + it.key() + QLatin1Char(']');
        if (!out.contains(e))
            out << e;
    }
    // Fields are offered with their dataset's name: field "b" of dataset "a" becomes "[a.b]".
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        for (const QString& f : it.value()) {
            const QString e = QStringLiteral("[%1.%2]").arg(it.key(), f);
            if (!out.contains(e))
                out << e;
        }
    return out;
}

// Keeps the rule that currentObject relies on: m_band is -1 or an existing band, and m_object is
// -1 or an existing object of that band. A band out of range clears both, an object out of range
// selects the band alone, so callers may pass -1 for either.
void TF_ReportDesigner::select(int band, int object)
{
    if (band < 0 || band >= m_t.bands.size()) {
        m_band = -1;
        m_object = -1;
    } else {
        m_band = band;
        m_object = (object >= 0 && object < m_t.bands[band].objects.size()) ? object : -1;
    }
    showProperties();
    canvas->update();
}

// Null when nothing or only a band is selected. The pointer leads into the design's own list and
// must not be kept once objects or bands are added or removed.
ReportObject* TF_ReportDesigner::currentObject()
{
    if (m_band < 0 || m_object < 0)
        return nullptr;
    return &m_t.bands[m_band].objects[m_object];
}

// To be called after a change to m_t. It sets the flag that save and the closing question look at,
// and fits the canvas to the new band heights and page size before the repaint.
void TF_ReportDesigner::touched()
{
    m_modified = true;
    canvas->resize(canvas->sizeHint());
    canvas->update();
    emit changed();
}

// Drags and arrow keys both end here. The rectangle is stored as given, so the least size is kept
// by the callers; the boxes are then reloaded to show it.
void TF_ReportDesigner::setSelectedRect(const QRectF& mm)
{
    ReportObject* o = currentObject();
    if (!o)
        return;
    o->rect = mm;
    showProperties();
    touched();
}

// Stops at the band's left and top edge: x = 0.3 moved by -0.5 gives 0. The step is added without
// snapping, so an object at 2.3 goes to 2.8.
void TF_ReportDesigner::moveSelected(double dx, double dy)
{
    ReportObject* o = currentObject();
    if (!o)
        return;
    QRectF r = o->rect;
    r.moveTo(std::max(0.0, r.x() + dx), std::max(0.0, r.y() + dy));
    setSelectedRect(r);
}

// Each side stays at 0.5 mm or more, so an object cannot be shrunk to nothing or turned inside
// out.
void TF_ReportDesigner::resizeSelected(double dw, double dh)
{
    ReportObject* o = currentObject();
    if (!o)
        return;
    QRectF r = o->rect;
    r.setWidth(std::max(kStep, r.width() + dw));
    r.setHeight(std::max(kStep, r.height() + dh));
    setSelectedRect(r);
}

// Puts a new object near the upper left corner of the selected band and selects it. With no band
// selected the first one takes it, and a design without bands gets a detail band first.
void TF_ReportDesigner::addObject(ObjectKind kind)
{
    if (m_band < 0) {
        if (m_t.bands.isEmpty())
            addBand(BandType::Detail);
        m_band = 0;
    }
    ReportObject o;
    o.kind = kind;
    o.rect = QRectF(2, 1, kind == ObjectKind::Line ? 30 : 30, kind == ObjectKind::Line ? 0 : 5);
    if (kind == ObjectKind::Text)
        o.text = QStringLiteral("文本");
    if (kind == ObjectKind::Barcode) {
        o.symbology = QStringLiteral("code39");
        o.rect.setHeight(12);
    }
    ReportBand& b = m_t.bands[m_band];
    // The band grows to leave 1 mm below the object and is never made lower. A barcode starts at 1
    // mm and is 12 high, so its bottom is 13 and a band of 8 mm becomes 14.
    if (b.height < o.rect.bottom() + 1)
        b.height = o.rect.bottom() + 1;
    b.objects.push_back(o);
    touched();
    select(m_band, int(b.objects.size()) - 1);
}

void TF_ReportDesigner::addBand(BandType type)
{
    ReportBand b;
    b.type = type;
    b.height = 10;
    // Bands keep the order in which the engine prints them.
    int at = int(m_t.bands.size());
    // The new band goes before the first one with a greater type value, so a second band of the
    // same type follows the first. This needs the enum's values to run in printing order.
    for (int i = 0; i < m_t.bands.size(); ++i)
        if (int(m_t.bands[i].type) > int(type)) {
            at = i;
            break;
        }
    m_t.bands.insert(at, b);
    touched();
    select(at, -1);
}

// Removes the selected object if there is one, and otherwise the selected band with its objects.
// After an object is gone its band stays selected, so a second Delete removes the band.
void TF_ReportDesigner::deleteSelected()
{
    if (m_band < 0)
        return;
    if (m_object >= 0) {
        m_t.bands[m_band].objects.removeAt(m_object);
        const int band = m_band;
        touched();
        select(band, -1);
        return;
    }
    m_t.bands.removeAt(m_band);
    touched();
    // The band that moved up into the gap is selected next. Removing the last of three gives
    // min(2, 1) = 1, the one before it; removing the only band gives -1, which clears the
    // selection.
    select(std::min(m_band, int(m_t.bands.size()) - 1), -1);
}

// Adds to the end of the object's text, whatever the cursor's place in the text box. Lines and
// rectangles show no text, so for them, or with no object selected, nothing happens.
void TF_ReportDesigner::insertExpression(const QString& expr)
{
    ReportObject* o = currentObject();
    if (!o || (o->kind != ObjectKind::Text && o->kind != ObjectKind::Barcode && o->kind != ObjectKind::Picture))
        return;
    o->text += expr;
    showProperties();
    touched();
}

// Fills the boxes from the design and the selection. m_loading must be true throughout: setting
// the first box would otherwise let an apply function write the remaining boxes' old values into
// the newly selected object. It is cleared at the end, so an early return must not be added
// without clearing it too.
void TF_ReportDesigner::showProperties()
{
    m_loading = true;
    pTitle->setText(m_t.title);
    pPageW->setValue(m_t.pageWidth);
    pPageH->setValue(m_t.pageHeight);
    const double margins[] = {m_t.marginLeft, m_t.marginTop, m_t.marginRight, m_t.marginBottom};
    for (int i = 0; i < 4; ++i)
        pMargins[i]->setValue(margins[i]);
    pFontFamily->setText(m_t.fontFamily);
    pFontSize->setValue(m_t.fontSize);
    const bool hasBand = m_band >= 0;
    for (QWidget* w : {static_cast<QWidget*>(pBandType), static_cast<QWidget*>(pBandHeight),
                       static_cast<QWidget*>(pDataset), static_cast<QWidget*>(pColumns)})
        w->setEnabled(hasBand);
    if (hasBand) {
        const ReportBand& b = m_t.bands[m_band];
        // Found by the type's value in the item data, not by position in the list.
        pBandType->setCurrentIndex(pBandType->findData(int(b.type)));
        pBandHeight->setValue(b.height);
        pDataset->setText(b.dataset);
        pColumns->setValue(b.columns);
    }
    const ReportObject* o = currentObject();
    for (QWidget* w : {static_cast<QWidget*>(pX), static_cast<QWidget*>(pY), static_cast<QWidget*>(pW),
                       static_cast<QWidget*>(pH), static_cast<QWidget*>(pText), static_cast<QWidget*>(pObjFontSize),
                       static_cast<QWidget*>(pBold), static_cast<QWidget*>(pAlign), static_cast<QWidget*>(pSymbology),
                       static_cast<QWidget*>(pMask)})
        w->setEnabled(o != nullptr);
    if (o) {
        pKind->setText(kindCaption(o->kind));
        pX->setValue(o->rect.x());
        pY->setValue(o->rect.y());
        pW->setValue(o->rect.width());
        pH->setValue(o->rect.height());
        pText->setText(o->text);
        pObjFontSize->setValue(o->fontSize);
        pBold->setChecked(o->bold);
        // Whatever is neither centred nor right is shown as left.
        pAlign->setCurrentIndex(o->align.testFlag(Qt::AlignHCenter) ? 1 : (o->align.testFlag(Qt::AlignRight) ? 2 : 0));
        pSymbology->setCurrentText(o->symbology);
        // Comes after the loop above, which has enabled this box for all kinds of object.
        pSymbology->setEnabled(o->kind == ObjectKind::Barcode);
        pMask->setText(o->mask);
    } else {
        // The object boxes keep the last object's values but are disabled, and
        // applyObjectProperties does nothing without an object.
        pKind->setText(hasBand ? QStringLiteral("（区域）") : QString());
    }
    m_loading = false;
}

// Writes all the report's boxes back, not just the one edited. That holds because showProperties
// has filled them from the same design.
void TF_ReportDesigner::applyTemplateProperties()
{
    if (m_loading)
        return;
    m_t.title = pTitle->text();
    m_t.pageWidth = pPageW->value();
    m_t.pageHeight = pPageH->value();
    m_t.marginLeft = pMargins[0]->value();
    m_t.marginTop = pMargins[1]->value();
    m_t.marginRight = pMargins[2]->value();
    m_t.marginBottom = pMargins[3]->value();
    m_t.fontFamily = pFontFamily->text();
    m_t.fontSize = pFontSize->value();
    touched();
}

void TF_ReportDesigner::applyBandProperties()
{
    if (m_loading || m_band < 0)
        return;
    ReportBand& b = m_t.bands[m_band];
    b.type = BandType(pBandType->currentData().toInt());
    b.height = pBandHeight->value();
    // Trimmed, so a stray space does not make another dataset name. The box itself is not
    // reloaded, since setText would move the cursor to the end while the operator types.
    b.dataset = pDataset->text().trimmed();
    b.columns = pColumns->value();
    touched();
}

void TF_ReportDesigner::applyObjectProperties()
{
    ReportObject* o = currentObject();
    if (m_loading || !o)
        return;
    o->rect = QRectF(pX->value(), pY->value(), pW->value(), pH->value());
    o->text = pText->text();
    o->fontSize = pObjFontSize->value();
    o->bold = pBold->isChecked();
    // The boxes offer only the horizontal alignment, so the vertical part is carried over: centred
    // both ways and set to right, the text stays centred vertically.
    const Qt::Alignment v = o->align & Qt::AlignVertical_Mask;
    const Qt::Alignment h[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // A combo box with no current entry has index -1, which the clamp turns into left.
    o->align = h[std::clamp(pAlign->currentIndex(), 0, 2)] | v;
    // For other kinds the box is disabled and may still show an earlier barcode's type.
    if (o->kind == ObjectKind::Barcode)
        o->symbology = pSymbology->currentText();
    o->mask = pMask->text();
    touched();
}

// Writes the design and returns true when the file holds it or nothing had changed. The text is
// made once and compared twice: with what parsing and writing it again gives, before the file is
// touched, and with the file's bytes afterwards. On a ReportError the operator is told and
// m_modified stays set, so closing asks again.
bool TF_ReportDesigner::save()
{
    const QString name = QFileInfo(m_path).fileName();
    if (isRefused()) {
        showError(ErrorBox::Warning, m_refusal + QStringLiteral("\n\n报表模板不能保存，文件没有改动。"));
        return false;
    }
    // Nothing to write: the file keeps its bytes and its time.
    if (!m_modified)
        return true;
    const QByteArray json = templateToJson(m_t);
    try {
        // What is written must read back as this design.
        if (templateToJson(parseTemplate(json, name)) != json)
            throw ReportError(QStringLiteral("报表模板校验失败：%1").arg(name));
        // The check below needs saveTemplateFile to write exactly the bytes templateToJson gives;
        // a change to one must keep them equal.
        saveTemplateFile(m_t, m_path);
        QFile back(m_path);
        if (!back.open(QIODevice::ReadOnly) || back.readAll() != json)
            throw ReportError(QStringLiteral("报表文件保存后校验失败：%1").arg(name));
    } catch (const ReportError& e) {
        showError(ErrorBox::Error, e.message(), &e);
        return false;
    }
    m_modified = false;
    // The file now exists and holds this design, even if there was none when the window opened.
    m_read = true;
    return true;
}

// True means the window may close. A refused design never asks, as it cannot be saved.
bool TF_ReportDesigner::askSaveBeforeClose()
{
    if (!m_modified || isRefused())
        return true;
    switch (prompt().questionYesNoCancel(kCaptionRemind, QStringLiteral("报表已经修改，是否保存？"))) {
    case Answer::Yes:
        // A failed save gives false, so the window stays open and the changes are not lost.
        return save();
    case Answer::No:
        return true;
    // Cancel keeps the window open.
    default:
        return false;
    }
}

void TF_ReportDesigner::reject()
{
    if (askSaveBeforeClose())
        QDialog::reject();
}

void TF_ReportDesigner::closeEvent(QCloseEvent* e)
{
    if (!askSaveBeforeClose()) {
        // An ignored close event leaves the window open with its design.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

// Also gets the keys that the canvas passes up, so saving and leaving work while an object is
// selected there.
void TF_ReportDesigner::keyPressEvent(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Save)) {
        save();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko::report
