/*
 * Turns a timer into a rotating arc and ties that timer to whether the spinner can be seen. Show,
 * hide and window expose events all end in follow(), which compares the wanted state with the
 * timer and changes it only when they differ. Each tick advances the angle and asks for a repaint,
 * which draws the arc from the new angle.
 */
#include "Shared/Components/ActivitySpinner.h"

#include "Shared/Styles/DSColors.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>
#include <QWindow>

namespace {

constexpr int kFrameMs = 50;
// At 30 degrees every 50 ms a full turn takes 12 ticks, or 600 ms.
constexpr int kStepDegrees = 30;

} // namespace

ActivitySpinner::ActivitySpinner(int diameter, QWidget* parent)
    : QWidget(parent), m_diameter(diameter), m_timer(new QTimer(this))
{
    setFixedSize(diameter, diameter);
    m_timer->setInterval(kFrameMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

bool ActivitySpinner::isSpinning() const
{
    return m_timer->isActive();
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Must come before follow(), which reads m_window; the spinner may have moved to another
    // window since it was last shown.
    watchWindow();
    follow();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    follow();
}

bool ActivitySpinner::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_window && event->type() == QEvent::Expose) {
        // Qt updates the window's exposure after its filters have seen the event.
        QMetaObject::invokeMethod(this, &ActivitySpinner::follow, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ActivitySpinner::watchWindow()
{
    QWindow* window = this->window()->windowHandle();
    if (window == m_window) {
        return;
    }
    if (m_window) {
        m_window->removeEventFilter(this);
    }
    m_window = window;
    if (m_window) {
        m_window->installEventFilter(this);
    }
}

void ActivitySpinner::follow()
{
    // A null m_window, before a window handle exists or after the window is destroyed, counts as
    // off screen.
    const bool onScreen = isVisible() && m_window && m_window->isExposed();
    if (onScreen == m_timer->isActive()) {
        return;
    }
    if (onScreen) {
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pen = std::max(1.5, m_diameter / 8.0);
    const QRectF ring = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    painter.setPen(QPen(DSColors::dsTrack(), pen));
    painter.drawEllipse(ring);
    painter.setPen(QPen(DSColors::dsSecondary(), pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus sign makes
    // the arc turn clockwise: angle 90 starts at -1440.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}
