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

// The frame a normal window got from the window manager, once one was seen:
// the best guess for a window not yet shown.
QMargins& seenFrame()
{
    static QMargins m;
    return m;
}

bool isNormalState(const QWidget* w)
{
    return !(w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized));
}

QMargins realFrame(const QWidget* w)
{
    if (!w || !w->testAttribute(Qt::WA_WState_Created) || !w->windowHandle())
        return {};
    return w->windowHandle()->frameMargins();
}

// The window manager's frame around `w`: what a shown window reports, else
// the frame of a normal window seen before, else that of the window it opens
// over unless that one is maximized (a maximized frame has no borders), else
// a common title bar and border.
QMargins frameOf(const QWidget* w)
{
    QMargins m = realFrame(w);
    if (!m.isNull())
        return m;
    if (!seenFrame().isNull())
        return seenFrame();
    const QWidget* over = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    if (over && isNormalState(over) && !(m = realFrame(over)).isNull())
        return m;
    return QMargins(4, 30, 4, 4);
}

const char* const kCheckFrame = "screenFitCheckFrame";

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

void checkRealFrame(QWidget* w)
{
    const QMargins m = realFrame(w);
    if (m.isNull())
        return;
    w->setProperty(kCheckFrame, QVariant());
    if (!isNormalState(w))
        return;
    seenFrame() = m;
    const QScreen* s = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (s && !s->availableGeometry().contains(w->frameGeometry()))
        fitWindowToArea(w, s->availableGeometry(), m);
}

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::Show:
            if (w->isWindow()) {
                fitWindowToScreen(w);
                w->setProperty(kCheckFrame, true);
            }
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowActivate:
            // The window manager's real frame is known once the window is
            // placed: a frame larger than the guess is fitted again.
            if (w->isWindow() && w->property(kCheckFrame).toBool())
                checkRealFrame(w);
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void fitWindowToArea(QWidget* w, const QRect& available) { fitWindowToArea(w, available, frameOf(w)); }

void fitWindowToArea(QWidget* w, const QRect& available, const QMargins& frame)
{
    if (!isFittable(w) || available.isEmpty())
        return;
    const QSize limit = available.marginsRemoved(frame).size();
    QLayout* lay = w->layout();
    if (lay)
        lay->activate();
    const QSize want = w->testAttribute(Qt::WA_Resized) || w->isVisible() ? w->size() : w->sizeHint();
    if (!want.isValid())
        return;
    if (fitsIn(want, limit) && fitsIn(w->minimumSize(), limit)) {
        // The size fits; a place of the program's or the window manager's
        // that puts part of the frame off the area moves inside it.
        if (!w->testAttribute(Qt::WA_Moved) && !w->isVisible())
            return;
        const QRect outer(w->pos(), want.grownBy(frame));
        if (available.contains(outer))
            return;
        const int x = std::clamp(outer.left(), available.left(), available.right() + 1 - outer.width());
        const int y = std::clamp(outer.top(), available.top(), available.bottom() + 1 - outer.height());
        w->move(x, y);
        return;
    }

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

    // The frame (move() places the frame, not the client) centred over the
    // window it belongs to, inside the area.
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
