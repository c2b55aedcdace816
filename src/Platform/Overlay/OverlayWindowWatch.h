#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QPointer>
#include <QWindow>

// Watches the X11 events of the overlay windows handed to it and mends, as they happen, what the
// window manager or Qt would otherwise get wrong for a window that floats over other applications:
// - Qt marks a tool window transient for its application's group; KWin then hides it whenever
//   another application is active (its default for utility windows of an inactive application),
//   so the mark is taken off as soon as Qt sets it;
// - a click-through window has an empty input shape, but a reparenting window manager that does not
//   carry input shapes over to the frame it puts the window in (xfwm4) takes the clicks on that
//   frame: the frame gets the empty input shape too when the window is put in it.
class OverlayWindowWatch : public QAbstractNativeEventFilter
{
public:
    OverlayWindowWatch();
    ~OverlayWindowWatch() override;
    OverlayWindowWatch(const OverlayWindowWatch&) = delete;
    OverlayWindowWatch& operator=(const OverlayWindowWatch&) = delete;

    // Watches the window from now on; a window that goes away is forgotten.
    void watch(QWindow& window);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWindow* watched(unsigned long window);
    void reparented(unsigned long window, unsigned long parent);
    void propertyChanged(unsigned long window, unsigned long property);

    QHash<unsigned long, QPointer<QWindow>> m_windows;
    bool m_installed = false;
};
