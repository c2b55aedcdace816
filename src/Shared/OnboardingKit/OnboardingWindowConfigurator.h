#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Pins the window that hosts an onboarding screen (the first-run wizard, the sign-in screen) to
// the onboarding window size for as long as the screen is shown in it: the window's content
// becomes exactly 1080 x 716 (minimum and maximum alike, so the window manager offers neither
// resizing nor maximising) and its top-left corner stays where it was. When the screen is hidden,
// leaves the window or is destroyed, the window gets back the size limits it had before.
//
// The window manager owns the title bar on X11, so it keeps its normal decorations.
class OnboardingWindowConfigurator : public QObject
{
    Q_OBJECT

public:
    // Watches `screen` and is owned by it.
    explicit OnboardingWindowConfigurator(QWidget* screen);
    ~OnboardingWindowConfigurator() override;

    // The window currently pinned, if any.
    QWidget* pinnedWindow() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void install();
    void restore();

    QWidget* m_screen;
    QPointer<QWidget> m_window;
    QSize m_savedMinimum;
    QSize m_savedMaximum;
};

// Pins the window hosting `screen` while the screen is shown in it.
void fixedOnboardingWindow(QWidget* screen);
