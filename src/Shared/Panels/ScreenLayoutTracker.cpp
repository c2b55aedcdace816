/*
 * Compares the followed screen and its free room with the layout last remembered, and emits
 * layoutChanged() only on a difference. Qt's screen signals, the dock watch and the poll timer all
 * lead to check(), which does that comparison. start() builds these sources and takes the first
 * layout as the baseline; stop() takes them down and forgets it.
 */
#include "Shared/Panels/ScreenLayoutTracker.h"

#include "Platform/OverlayWindowHints.h"
#include "Shared/Panels/OverlayPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

ScreenLayoutTracker::ScreenLayoutTracker(QObject* parent, Follows follows)
    : QObject(parent), m_follows(follows)
{}

ScreenLayoutTracker::~ScreenLayoutTracker() = default;

void ScreenLayoutTracker::setWindowHints(const OverlayWindowHints* hints)
{
    // A running tracker is restarted, because its dock watch and cached docks belong to the former
    // hints.
    const bool active = m_active;
    stop();
    m_hints = hints;
    if (active) {
        start();
    }
}

void ScreenLayoutTracker::start()
{
    if (m_active) {
        return;
    }
    m_active = true;
    // Without a watch m_docks stays empty, availableOf() reads the docks afresh at each call and
    // needsPoll() keeps the timer running.
    m_dockWatch = m_hints ? m_hints->watchDocks() : nullptr;
    if (m_dockWatch) {
        connect(m_dockWatch.get(), &DockWatch::docksChanged, this, &ScreenLayoutTracker::refreshDocks);
        m_docks = m_hints->visibleDocks();
    }
    m_poll.setInterval(kPollInterval);
    // stop() leaves this connection in place, so without the unique flag each restart would add
    // another check() per tick.
    connect(&m_poll, &QTimer::timeout, this, &ScreenLayoutTracker::check, Qt::UniqueConnection);
    followScreens();
    // Remembered without a signal: starting emits no layoutChanged().
    remember(followedScreen());
}

void ScreenLayoutTracker::stop()
{
    m_active = false;
    m_poll.stop();
    // Every screen connection has this object as its context, so deleting it cuts them all at
    // once.
    m_screenNotices.reset();
    m_dockWatch.reset();
    m_docks.clear();
    m_lastScreen = nullptr;
    m_lastAvailable = QRect();
}

QScreen* ScreenLayoutTracker::activeScreen()
{
    // No screen is found when the pointer's position lies in none, such as a gap between two.
    if (QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
        return screen;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen;
    }
    const QList<QScreen*> screens = QGuiApplication::screens();
    return screens.isEmpty() ? nullptr : screens.first();
}

QScreen* ScreenLayoutTracker::followedScreen() const
{
    if (m_follows == Follows::pointer) {
        return activeScreen();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        return screen;
    }
    return activeScreen();
}

QRect ScreenLayoutTracker::geometryOf(const QScreen* screen) const
{
    if (!screen) {
        return {};
    }
    const std::optional<QRect> display = m_hints ? m_hints->displayArea() : std::nullopt;
    const QRect geometry = screen->geometry();
    // A display area that misses the screen is ignored, as cutting to it would leave nothing. One
    // of 1280x720 at the origin cuts a 1920x1080 screen there to 1280x720.
    if (!display || !display->intersects(geometry)) {
        return geometry;
    }
    return geometry & *display;
}

QRect ScreenLayoutTracker::availableOf(const QScreen* screen) const
{
    if (!screen) {
        return {};
    }
    const QRect geometry = geometryOf(screen);
    const QRect within = screen->availableGeometry() & geometry;
    // A work area wholly outside the cut rectangle gives way to the full rectangle, so panels
    // still have room.
    const QRect available = within.isEmpty() ? geometry : within;
    if (!m_hints) {
        return available;
    }
    return OverlayPlacement::clearOfDocks(available, m_dockWatch ? m_docks : m_hints->visibleDocks());
}

void ScreenLayoutTracker::remember(QScreen* screen)
{
    m_lastScreen = screen;
    m_lastAvailable = availableOf(screen);
}

void ScreenLayoutTracker::check()
{
    QScreen* screen = followedScreen();
    const QRect available = availableOf(screen);
    // With no screen this return is never taken, so receivers of layoutChanged() must accept null.
    if (screen && screen == m_lastScreen && available == m_lastAvailable) {
        return;
    }
    // Remembered before the signal, so a receiver that leads back to check() finds nothing new.
    remember(screen);
    Q_EMIT layoutChanged(screen);
}

// Follows every screen there is now, again whenever one comes or goes; a screen that comes or goes
// may also start or end the pointer's poll.
void ScreenLayoutTracker::followScreens()
{
    // Replacing the object drops the former connections, so no screen is connected twice.
    m_screenNotices = std::make_unique<QObject>();
    QObject* notices = m_screenNotices.get();
    const auto changed = [this] { check(); };
    // The notices are dropped and made again after the signal that tells of the new screens.
    const auto screensChanged = [this] {
        // Deferred to the event loop because followScreens() deletes the context object of the
        // very connection being served. The tracker may be stopped in between, hence the check
        // inside.
        QTimer::singleShot(0, this, [this] {
            if (m_active) {
                followScreens();
                check();
            }
        });
    };
    connect(qGuiApp, &QGuiApplication::screenAdded, notices, screensChanged);
    connect(qGuiApp, &QGuiApplication::screenRemoved, notices, screensChanged);
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, notices, changed);
    for (QScreen* screen : QGuiApplication::screens()) {
        connect(screen, &QScreen::geometryChanged, notices, changed);
        connect(screen, &QScreen::availableGeometryChanged, notices, changed);
    }
    if (needsPoll()) {
        m_poll.start();
    } else {
        m_poll.stop();
    }
}

void ScreenLayoutTracker::refreshDocks()
{
    // The hints cannot be null here: this slot is connected only to a watch that they made.
    m_docks = m_hints->visibleDocks();
    check();
}

bool ScreenLayoutTracker::needsPoll() const
{
    const bool pointerMayMove = m_follows == Follows::pointer && QGuiApplication::screens().size() > 1;
    return pointerMayMove || (m_hints && !m_dockWatch);
}
