#include "Shared/OnboardingKit/OnboardingWindowConfigurator.h"

#include "Shared/OnboardingKit/Onb.h"

#include <QEvent>
#include <QWidget>

OnboardingWindowConfigurator::OnboardingWindowConfigurator(QWidget* screen)
    : QObject(screen), m_screen(screen)
{
    screen->installEventFilter(this);
    if (screen->isVisible()) {
        install();
    }
}

OnboardingWindowConfigurator::~OnboardingWindowConfigurator()
{
    // A screen that is its own window takes the window with it; only a host window lives on.
    if (m_window == m_screen) {
        return;
    }
    restore();
}

bool OnboardingWindowConfigurator::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_screen) {
        return false;
    }
    switch (event->type()) {
    case QEvent::Show:
        install();
        break;
    case QEvent::Hide:
        restore();
        break;
    case QEvent::ParentChange:
        restore();
        if (m_screen->isVisible()) {
            install();
        }
        break;
    default:
        break;
    }
    return false;
}

void OnboardingWindowConfigurator::install()
{
    QWidget* window = m_screen->window();
    if (window == m_window) {
        return;
    }
    restore();
    m_window = window;
    m_savedMinimum = window->minimumSize();
    m_savedMaximum = window->maximumSize();
    // A fixed size keeps the window's position, so its top-left corner stays in place.
    window->setFixedSize(Onb::windowSize);
}

void OnboardingWindowConfigurator::restore()
{
    if (!m_window) {
        return;
    }
    QWidget* window = m_window;
    m_window = nullptr;
    window->setMinimumSize(m_savedMinimum);
    window->setMaximumSize(m_savedMaximum);
}

void fixedOnboardingWindow(QWidget* screen)
{
    new OnboardingWindowConfigurator(screen);
}
