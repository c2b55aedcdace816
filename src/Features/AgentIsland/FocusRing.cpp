#include "Features/AgentIsland/FocusRing.h"

#include "Features/AgentIsland/IslandStyle.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/WindowFrameSource.h"
#include "Shared/Panels/OverlayPanel.h"

#include <QDateTime>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>
#include <numbers>

namespace {

constexpr int ringFrameMs = 50;
constexpr int ringPollMs = 300;
constexpr double ringPeriod = 2.4;
constexpr double ringMargin = 4;
constexpr double ringRadius = 16;
constexpr double ringLine = 2;
constexpr double ringGlow = 12;
constexpr int ringMinWidth = 120;
constexpr int ringMinHeight = 80;

double ringWallSeconds()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000.0;
}

QColor lavender(double opacity)
{
    QColor color = IslandStyle::lavender();
    color.setAlphaF(float(opacity));
    return color;
}

} // namespace

FocusRingView::FocusRingView(Clock clock, QWidget* parent)
    : QWidget(parent), m_clock(clock ? std::move(clock) : Clock(&ringWallSeconds))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_frames.setInterval(ringFrameMs);
    connect(&m_frames, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

double FocusRingView::pulse(double t)
{
    return 0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / ringPeriod);
}

void FocusRingView::paintEvent(QPaintEvent*)
{
    const double t = m_clock();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    const QRectF ring = QRectF(rect()).adjusted(ringMargin, ringMargin, -ringMargin, -ringMargin);
    const QRectF stroke = ring.adjusted(ringLine / 2, ringLine / 2, -ringLine / 2, -ringLine / 2);
    // The ringGlow: wider, fainter strokes of the ring falling off over the blur ringRadius.
    const double glowAlpha = glowOpacity(t);
    for (double w = ringGlow; w > ringLine; w -= 3) {
        p.setPen(QPen(lavender(glowAlpha * (1 - w / (ringGlow + ringLine)) / 2), w));
        p.drawRoundedRect(stroke, ringRadius, ringRadius);
    }
    p.setPen(QPen(lavender(lineOpacity(t)), ringLine));
    p.drawRoundedRect(stroke, ringRadius, ringRadius);
}

void FocusRingView::showEvent(QShowEvent*)
{
    m_frames.start();
}

void FocusRingView::hideEvent(QHideEvent*)
{
    m_frames.stop();
}

FocusRingPanel::FocusRingPanel(const ActiveWindowTracker& windows, const WindowFrameSource& frames,
                               const OverlayWindowHints* hints, QObject* parent)
    : QObject(parent), m_windows(windows), m_frames(frames), m_hints(hints)
{
    m_poll.setInterval(ringPollMs);
    connect(&m_poll, &QTimer::timeout, this, &FocusRingPanel::update);
}

FocusRingPanel::~FocusRingPanel() = default;

std::optional<QRect> FocusRingPanel::ringFrame(const QRect& window)
{
    if (window.width() <= ringMinWidth || window.height() <= ringMinHeight)
        return std::nullopt;
    return window.adjusted(-inset, -inset, inset, inset);
}

void FocusRingPanel::start()
{
    if (!m_panel) {
        m_panel = std::make_unique<OverlayPanel>();
        m_panel->setWindowHints(m_hints);
        m_panel->setClickThrough(true);
        auto* layout = new QVBoxLayout(m_panel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new FocusRingView({}, m_panel.get()));
    }
    m_poll.start();
    update();
}

void FocusRingPanel::stop()
{
    m_poll.stop();
    if (m_panel)
        m_panel->hide();
}

void FocusRingPanel::update()
{
    if (!m_panel)
        return;
    const auto window = m_windows.activeWindow();
    const auto frame = window && !window->isOwnProcess ? m_frames.frame(window->windowId) : std::nullopt;
    const auto ring = frame ? ringFrame(*frame) : std::nullopt;
    if (!ring) {
        m_panel->hide();
        return;
    }
    if (m_panel->isVisible() && m_panel->geometry() == *ring)
        return;
    m_panel->showAt(*ring);
}

bool FocusRingPanel::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

QRect FocusRingPanel::frame() const
{
    return m_panel ? m_panel->geometry() : QRect();
}
