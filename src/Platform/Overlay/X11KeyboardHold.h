#pragma once

#include <QAbstractNativeEventFilter>

class QWindow;

// Gives an override-redirect window the keyboard where the window manager never gives it one (the
// XWayland window manager of wlroots compositors: it focuses no unmanaged window of the utility
// type, as Qt's tool windows are, and lets no X client move the X focus by itself). The compositor
// gives the keyboard to an unmanaged window of no type when it is mapped, and back to the window
// that had it when that one is unmapped: a one-pixel window of that kind, transparent and letting
// every click through, is mapped while the hold lasts, and the X keyboard is grabbed for the held
// window meanwhile, so that the keys XWayland gets reach it. The compositor does not take the
// keyboard from an unmanaged window when the user clicks the window that had it before, so the hold
// ends when the pointer leaves the held window, and when another X window becomes the active one
// (its keys would come to the held window otherwise). On Qt's X11 connection; main thread only.
class X11KeyboardHold : public QAbstractNativeEventFilter
{
public:
    X11KeyboardHold();
    ~X11KeyboardHold() override;
    X11KeyboardHold(const X11KeyboardHold&) = delete;
    X11KeyboardHold& operator=(const X11KeyboardHold&) = delete;

    // Takes the keyboard for the window.
    void take(QWindow& window);
    // Lets it go: the compositor gives it back to the window that had it.
    void release();
    // Whether the hold still gives the window the keyboard: taken for it and neither let go nor
    // ended by the server (the window unmapped).
    bool holds(QWindow& window) const;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The one-pixel window of a hold.
    unsigned long makeHolder();
    void watchActiveWindow();

    unsigned long m_holder = 0;
    unsigned long m_colormap = 0;
    unsigned long m_held = 0;
    bool m_holding = false;
    bool m_installed = false;
};
