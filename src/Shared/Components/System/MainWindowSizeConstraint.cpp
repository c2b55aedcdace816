/*
 * Ties a window's minimum size to the screen it is on. attach() remembers the window's own
 * minimum, followScreen() subscribes to screen and available-area changes, and enforce() computes
 * the clamped minimum and applies it; detach() undoes all of it. Show repeats the last two steps,
 * because the native window and its frame may not exist before then.
 */
#include "Shared/Components/System/MainWindowSizeConstraint.h"

#include <QEvent>
#include <QScreen>
#include <QWindow>

namespace {

// The window manager's frame around the content; unknown (none) until the window is mapped.
QMargins frameMargins(const QWidget& window)
{
    if (!window.isVisible()) {
        return {};
    }
    const QRect frame = window.frameGeometry();
    const QRect content = window.geometry();
    return {content.left() - frame.left(), content.top() - frame.top(), frame.right() - content.right(),
            frame.bottom() - content.bottom()};
}

} // namespace

MainWindowSizeConstraint::MainWindowSizeConstraint(QSize minContentSize, QWidget* parent)
    : QWidget(parent), m_minContentSize(minContentSize)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    resize(0, 0);
    // Events sent while the base constructor runs do not reach this class's event(), so a parent
    // given here is attached by hand.
    if (parent) {
        attach(window());
    }
}

MainWindowSizeConstraint::~MainWindowSizeConstraint()
{
    detach();
}

// With a minimum of 900x700, 800x600 available and a frame of 1 left, 30 top, 1 right and 1
// bottom, the result is 798x569. A frame larger than the area gives 0, not a negative size.
QSize MainWindowSizeConstraint::clampedMinimum(QSize minContentSize, QSize available, QMargins frame)
{
    const int widthRoom = std::max(0, available.width() - frame.left() - frame.right());
    const int heightRoom = std::max(0, available.height() - frame.top() - frame.bottom());
    return {std::min(minContentSize.width(), widthRoom), std::min(minContentSize.height(), heightRoom)};
}

bool MainWindowSizeConstraint::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        // A move within the same window changes nothing; attaching again would record the enforced
        // minimum as the previous one.
        if (window() != m_window) {
            detach();
            if (parentWidget()) {
                attach(window());
            }
        }
        break;
    case QEvent::Show:
        followScreen();
        enforce();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MainWindowSizeConstraint::attach(QWidget* window)
{
    m_window = window;
    // Has to be read before enforce() overwrites it.
    m_previousMinimum = window->minimumSize();
    followScreen();
    enforce();
}

void MainWindowSizeConstraint::detach()
{
    disconnect(m_screenChanged);
    disconnect(m_geometryChanged);
    if (m_window) {
        m_window->setMinimumSize(m_previousMinimum);
    }
    m_window = nullptr;
    m_screen = nullptr;
}

void MainWindowSizeConstraint::followScreen()
{
    if (!m_window) {
        return;
    }
    QWindow* handle = m_window->windowHandle();
    // The handle is null until the native window is created, so a later call makes the connection;
    // the second test prevents a duplicate.
    if (handle && !m_screenChanged) {
        m_screenChanged = connect(handle, &QWindow::screenChanged, this, [this] {
            followScreen();
            enforce();
        });
    }
    QScreen* screen = m_window->screen();
    if (screen == m_screen) {
        return;
    }
    disconnect(m_geometryChanged);
    m_screen = screen;
    if (screen) {
        m_geometryChanged = connect(screen, &QScreen::availableGeometryChanged, this, [this] { enforce(); });
    }
}

void MainWindowSizeConstraint::enforce()
{
    if (!m_window) {
        return;
    }
    const QSize available = m_screen ? m_screen->availableGeometry().size() : m_minContentSize;
    const QSize minimum = clampedMinimum(m_minContentSize, available, frameMargins(*m_window));
    // Read before setMinimumSize(), which can itself resize the window and so hide the growth from
    // the comparison below.
    const QSize current = m_window->size();
    m_window->setMinimumSize(minimum);
    // Grows per dimension: 640x900 with a minimum of 800x600 becomes 800x900.
    const QSize grown = current.expandedTo(minimum);
    if (grown != current) {
        const QPoint origin = m_window->pos();
        m_window->resize(grown);
        m_window->move(origin);
    }
}
