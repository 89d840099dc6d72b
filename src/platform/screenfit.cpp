#include "platform/screenfit.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWindow>

namespace velko {

namespace {

const char* const kScrollName = "screenFitScroll";

// The window manager's frame around `w`: what a shown window reports, else
// the frame of the window it opens over, else a common title bar and border.
QMargins frameOf(const QWidget* w)
{
    const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    for (const QWidget* x : {w, over}) {
        if (!x || !x->testAttribute(Qt::WA_WState_Created) || !x->windowHandle())
            continue;
        const QMargins m = x->windowHandle()->frameMargins();
        if (!m.isNull())
            return m;
    }
    return QMargins(4, 30, 4, 4);
}

bool fitsIn(const QSize& s, const QSize& limit) { return s.width() <= limit.width() && s.height() <= limit.height(); }

// The content of `w` in a scroll area, for a layout whose smallest size
// exceeds the screen: the window then shrinks and what it holds scrolls.
// The layout moves whole (its widgets with it), so names and connections stay.
void wrapInScrollArea(QWidget* w)
{
    if (w->findChild<QScrollArea*>(QLatin1String(kScrollName), Qt::FindDirectChildrenOnly))
        return;
    QLayout* lay = w->layout();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("screenFitContent"));
    content->setLayout(lay);
    auto* area = new QScrollArea(w);
    area->setObjectName(QLatin1String(kScrollName));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(content);
    auto* outer = new QVBoxLayout(w);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(area);
    area->show();
}

bool isFittable(const QWidget* w)
{
    if (!w || !w->isWindow() || qobject_cast<const QMenu*>(w))
        return false;
    switch (w->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::Desktop:
    case Qt::SplashScreen:
        return false;
    default:
        break;
    }
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
}

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show && o->isWidgetType()) {
            auto* w = static_cast<QWidget*>(o);
            if (w->isWindow())
                fitWindowToScreen(w);
        }
        return false;
    }
};

} // namespace

void fitWindowToArea(QWidget* w, const QRect& available)
{
    if (!isFittable(w) || available.isEmpty())
        return;
    const QMargins frame = frameOf(w);
    const QSize limit = available.marginsRemoved(frame).size();
    QLayout* lay = w->layout();
    if (lay)
        lay->activate();
    const QSize want = w->testAttribute(Qt::WA_Resized) ? w->size() : w->sizeHint();
    if (!want.isValid() || (fitsIn(want, limit) && fitsIn(w->minimumSize(), limit)))
        return;

    if (lay && !fitsIn(lay->totalMinimumSize(), limit)) {
        wrapInScrollArea(w);
        lay = w->layout();
        lay->activate();
    }
    // A minimum set by the window itself gives way to the screen.
    if (!fitsIn(w->minimumSize(), limit))
        w->setMinimumSize(w->minimumSize().boundedTo(limit));
    const QSize size = want.boundedTo(limit).expandedTo(w->minimumSize());
    w->resize(size);

    // Centred over the window it belongs to, inside the area.
    const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : QApplication::activeWindow();
    if (over == w)
        over = nullptr;
    const QPoint centre = over && over->isVisible() ? over->frameGeometry().center() : available.center();
    QRect outer(QPoint(0, 0), size.grownBy(frame));
    outer.moveCenter(centre);
    const int x = std::clamp(outer.left(), available.left(), std::max(available.left(), available.right() + 1 - outer.width()));
    const int y = std::clamp(outer.top(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height()));
    w->move(x, y);
}

void fitWindowToScreen(QWidget* w)
{
    if (!isFittable(w))
        return;
    const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    const QScreen* s = over ? over->screen() : w->screen();
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (s)
        fitWindowToArea(w, s->availableGeometry());
}

void installScreenFit()
{
    static ScreenFitFilter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new ScreenFitFilter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace velko
