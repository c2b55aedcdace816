#pragma once

#include "Platform/DesktopInput.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIObservation.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

// Which application the actuator looks at and acts in, and bringing an application's window to
// the front. Never picks this application's own windows. Lives on the main thread.
class UIAppFront : public QObject
{
    Q_OBJECT

public:
    UIAppFront(DesktopInput& input, const UIElementRegistry& registry, qint64 ownPid, UIActionTiming timing,
               QObject* parent = nullptr);

    // The application in front, else the first shown window's; 0 when there is none.
    qint64 targetApplication();
    // The application of the stored observation, else the target application.
    qint64 observedApp();
    // The application's name from its windows, else its process number.
    QString appName(qint64 pid);
    // The titles of the application's top-level windows, in stacking order.
    QStringList windowTitles(qint64 pid);
    // Activates a window of the process (a shown one first unless `window` names it) and waits
    // until it is in front.
    QCoro::Task<bool> bringToFront(qint64 pid, unsigned long window = 0);
    qint64 ownPid() const { return m_ownPid; }

private:
    DesktopInput& m_input;
    const UIElementRegistry& m_registry;
    qint64 m_ownPid;
    UIActionTiming m_timing;
};
