#pragma once

#include "Platform/DockWatch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <memory>

class OverlayWindowHints;
class QScreen;

// Follows, while the overlay's panels show, the screen they stand on (the one under the pointer,
// or the primary one) and the room its work area and docks leave, and tells when either changed. The work
// area and the screens come from Qt's own notices, the docks and the display's size from the desktop's
// (OverlayWindowHints::watchDocks()): a screen Qt keeps at a size the display no longer has is cut to the
// display. So a still desktop wakes nothing; the pointer is asked for on a timer only with several screens,
// where it can move the panels to another one, and the docks only where the desktop tells nothing of them.
// Main thread only.
class ScreenLayoutTracker : public QObject
{
    Q_OBJECT

public:
    // How often the pointer's screen (and, where the desktop tells nothing, the docks) is asked for.
    static constexpr std::chrono::milliseconds kPollInterval{400};

    // The screen the panels stand on.
    enum class Follows
    {
        pointer,
        primary,
    };

    explicit ScreenLayoutTracker(QObject* parent = nullptr, Follows follows = Follows::pointer);
    ~ScreenLayoutTracker() override;

    // The hints that report the docks. They must outlive the tracker.
    void setWindowHints(const OverlayWindowHints* hints);

    void start();
    void stop();
    bool isActive() const { return m_active; }

    // The screen under the pointer, else the primary one.
    static QScreen* activeScreen();
    // The screen followed: the pointer's (activeScreen()) or the primary one.
    QScreen* followedScreen() const;
    // The screen's rectangle within the display as its server has it now (see
    // OverlayWindowHints::displayArea()).
    QRect geometryOf(const QScreen* screen) const;
    // The screen's work area within that rectangle, above the docks that show without reserving
    // room in it.
    QRect availableOf(const QScreen* screen) const;
    // Takes the screen's layout now as the one last told.
    void remember(QScreen* screen);

signals:
    // The followed screen or the room on it changed; the screen is the followed one now.
    void layoutChanged(QScreen* screen);

private:
    void check();
    void followScreens();
    void refreshDocks();
    bool needsPoll() const;

    const Follows m_follows;
    const OverlayWindowHints* m_hints = nullptr;
    bool m_active = false;
    QTimer m_poll{this};
    std::unique_ptr<DockWatch> m_dockWatch;
    // The docks as last read while the watch runs.
    QList<QRect> m_docks;
    // The connections to the screens' notices live as long as it does.
    std::unique_ptr<QObject> m_screenNotices;
    QPointer<QScreen> m_lastScreen;
    QRect m_lastAvailable;
};
