#pragma once

#include <QRect>
#include <QString>
#include <QtGlobal>

struct _XDisplay;

// A plain application window of the test's own on a connection of its own, as large as a user's
// document window, that notes every press of a pointer button in it: a click that reaches it rather
// than a window above it shows there. Its _NET_WM_PID is the test's process. Destruction closes it.
class ClickTarget
{
public:
    explicit ClickTarget(const QString& title);
    ~ClickTarget();
    ClickTarget(const ClickTarget&) = delete;
    ClickTarget& operator=(const ClickTarget&) = delete;

    bool isOpen() const { return m_window != 0; }
    quint64 window() const { return m_window; }
    // Whether a button press has reached the window since the last call.
    bool takeClick();

    static constexpr int kWidth = 800;
    static constexpr int kHeight = 500;

private:
    _XDisplay* m_display = nullptr;
    quint64 m_window = 0;
};
