#include "Features/AgentIsland/FocusRing.h"

#include "Features/AgentIsland/IslandStyle.h"
#include "Platform/ActiveWindowTracker.h"
#include "Platform/WindowFrameSource.h"
#include "Shared/Panels/OverlayPanel.h"

#include <QDateTime>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWindow>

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
    connect(&m_frames, &QTimer::timeout, this, &FocusRingView::pulseFrame);
}

QRegion FocusRingView::band() const
{
    // Along the straight edges the line and its glow lie within `edge` of the window's border; the
    // rounded corners bend inwards within `corner`. The inside of the ring never changes, so a
    // pulse repaints only this band.
    const int edge = int(std::ceil(ringMargin + ringLine / 2 + ringGlow / 2)) + 1;
    const int corner = int(std::ceil(ringMargin + ringRadius + ringGlow / 2));
    const QRect inside = rect().adjusted(edge, edge, -edge, -edge);
    if (inside.isEmpty())
        return QRegion(rect());
    QRegion band = QRegion(rect()).subtracted(inside);
    const QRect r = rect();
    for (const QPoint& at :
         {r.topLeft(), QPoint(r.right() - corner + 1, r.top()), QPoint(r.left(), r.bottom() - corner + 1),
          QPoint(r.right() - corner + 1, r.bottom() - corner + 1)})
        band += QRect(at, QSize(corner, corner));
    return band;
}

double FocusRingView::pulse(double t)
{
    return 0.5 + 0.5 * std::sin(2 * std::numbers::pi * t / ringPeriod);
}

std::pair<int, int> FocusRingView::shades(double t)
{
    return {int(std::lround(lineOpacity(t) * 255)), int(std::lround(glowOpacity(t) * 255))};
}

void FocusRingView::pulseFrame()
{
    // A frame whose line and glow come out in the same 8-bit shades as the last one drawn would
    // change no pixel: it is left out.
    if (shades(m_clock()) == m_painted)
        return;
    ++m_repaints;
    update(band());
}

void FocusRingView::renderLayers()
{
    const qreal ratio = devicePixelRatioF();
    const auto layer = [this, ratio](const std::function<void(QPainter&, const QRectF&)>& draw) {
        QPixmap pixmap(size() * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(rect()).adjusted(ringMargin, ringMargin, -ringMargin, -ringMargin);
        draw(p, ring.adjusted(ringLine / 2, ringLine / 2, -ringLine / 2, -ringLine / 2));
        return pixmap;
    };
    // The glow: wider, fainter strokes of the ring falling off over its blur, at full strength;
    // each frame draws it at the glow's opacity.
    m_glow = layer([](QPainter& p, const QRectF& stroke) {
        for (double w = ringGlow; w > ringLine; w -= 3) {
            p.setPen(QPen(lavender((1 - w / (ringGlow + ringLine)) / 2), w));
            p.drawRoundedRect(stroke, ringRadius, ringRadius);
        }
    });
    m_line = layer([](QPainter& p, const QRectF& stroke) {
        p.setPen(QPen(lavender(1), ringLine));
        p.drawRoundedRect(stroke, ringRadius, ringRadius);
    });
    m_layersSize = size();
}

void FocusRingView::paintEvent(QPaintEvent*)
{
    const double t = m_clock();
    if (m_layersSize != size())
        renderLayers();
    m_painted = shades(t);
    QPainter p(this);
    p.setOpacity(glowOpacity(t));
    p.drawPixmap(0, 0, m_glow);
    p.setOpacity(lineOpacity(t));
    p.drawPixmap(0, 0, m_line);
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
    connect(&m_windows, &ActiveWindowTracker::activeWindowChanged, this, [this] {
        if (m_started)
            update();
    });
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
        // The pulse changes only how strongly the ring is drawn, never where.
        m_panel->setOutlineFollowsRepaints(false);
        auto* layout = new QVBoxLayout(m_panel.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new FocusRingView({}, m_panel.get()));
        // Where the window manager has mapped or moved the ring, not where it was asked to.
        m_panel->winId();
        m_panel->windowHandle()->installEventFilter(this);
    }
    m_started = true;
    update();
}

void FocusRingPanel::stop()
{
    m_started = false;
    m_poll.stop();
    if (m_panel)
        m_panel->hide();
}

void FocusRingPanel::update()
{
    if (!m_panel)
        return;
    const auto window = m_windows.activeWindow();
    const bool another = window && !window->isOwnProcess;
    // Another application's window may move or grow under the ring; without one there is nothing
    // to follow until the tracker tells of the next.
    if (m_started && another && !m_poll.isActive())
        m_poll.start();
    else if (!another)
        m_poll.stop();
    const auto frame = another ? m_frames.frame(window->windowId) : std::nullopt;
    const auto ring = frame ? ringFrame(*frame) : std::nullopt;
    if (!ring) {
        m_panel->hide();
        return;
    }
    if (m_panel->isVisible() && m_panel->geometry() == *ring)
        return;
    m_panel->showAt(*ring);
}

bool FocusRingPanel::eventFilter(QObject* watched, QEvent* event)
{
    const bool mapped = event->type() == QEvent::Expose && m_panel->windowHandle()->isExposed();
    if (mapped || event->type() == QEvent::Move)
        emit shown();
    return QObject::eventFilter(watched, event);
}

bool FocusRingPanel::isVisible() const
{
    return m_panel && m_panel->isVisible();
}

QRect FocusRingPanel::frame() const
{
    return m_panel ? m_panel->geometry() : QRect();
}
