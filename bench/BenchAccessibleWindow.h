#pragma once

#include "Platform/Atspi/AtSpiAccessibilityBus.h"
#include "Services/UIActuation/UIObservation.h"

#include <QProcess>
#include <QString>

class UIActuator;

// A window of many elements on the accessibility bus for the observation benchmarks: the session's
// accessibility bus started where it is missing and switched on, and the Qt test window started with
// the given number of buttons. Everything it started is stopped when it goes.
class BenchAccessibleWindow
{
public:
    // Whether the run has what the window needs: an X server and a session bus.
    static bool canRun();

    BenchAccessibleWindow(const QString& fixture, int buttons, int ceilingMs);
    ~BenchAccessibleWindow();

    qint64 pid() const { return m_window.processId(); }

    // Observes the window until the bus shows more than `minimum` of its elements (the toolkit
    // publishes them a while after the window opens), within the ceiling.
    UIObservation observeOnceShown(UIActuator& actuator, int minimum) const;

private:
    int m_ceilingMs;
    QProcess m_launcher;
    AtSpiAccessibilityBus m_switch;
    QProcess m_window;
};
