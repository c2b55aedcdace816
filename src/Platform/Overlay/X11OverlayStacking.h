#pragma once

#include <QByteArray>
#include <QObject>

#include <memory>
#include <vector>

class QSocketNotifier;

// Keeps the overlays handed to it above every managed window in the X server's stacking while they
// show, for overlays mapped past the window manager (override-redirect). The XWayland window manager
// of wlroots compositors raises each window it focuses above all the others, the overlays among
// them; the compositor still shows the overlay on top and sends the pointer to it, but XWayland
// gives a click to the topmost X window at that point, so the click on the overlay reached the
// window under it. Over a private X connection read from the owner's thread it follows the root
// window's top-level windows being mapped, unmapped, configured and restacked; after each burst in
// which a managed window was mapped, configured or restacked, or an overlay was mapped, the shown
// overlays that a managed window covers go right above the topmost one, in the order they had.
// Its own restacking moves only unmanaged windows, so it never answers itself. Main thread only.
class X11OverlayStacking : public QObject
{
public:
    // None when the display cannot be opened.
    static std::unique_ptr<X11OverlayStacking> open(const QByteArray& displayName);
    ~X11OverlayStacking() override;

    // Keeps the window above the managed ones whenever it is mapped from now on, until it is
    // destroyed. Given before the window is mapped.
    void keep(unsigned long window);

private:
    explicit X11OverlayStacking(void* display);

    void processEvents();
    // Whether the event changed which windows show or their stacking in a way that may cover an
    // overlay; follows the overlays shown meanwhile.
    bool follow(const void* event);
    void restack();
    bool isShownManaged(unsigned long window) const;

    void* m_display;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::vector<unsigned long> m_overlays;
    std::vector<unsigned long> m_shown;
};
