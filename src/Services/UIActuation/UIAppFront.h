#pragma once

#include "Platform/DesktopInput.h"
#include "Platform/InputGrabs.h"
#include "Services/InputRoad/InputRoad.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIObservation.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <optional>

#include <QCoro/QCoroTask>

// Which application the actuator looks at and acts in, bringing an application's window to the
// front, and which of its windows the keys of an action are meant for. Never picks this
// application's own windows, nor the desktop's panels, docks and the desktop itself. Lives on the
// main thread.
class UIAppFront : public QObject
{
    Q_OBJECT

public:
    UIAppFront(DesktopInput& input, InputGrabs& grabs, const UIElementRegistry& registry, qint64 ownPid,
               UIActionTiming timing, QObject* parent = nullptr);

    // An application on this desktop: a process that owns managed top-level windows, named by
    // their window class (its id is the class in lower case).
    struct RunningApp
    {
        qint64 pid = 0;
        QString name;
        QString id;
    };

    // The applications, in the order of their frontmost windows; this application is left out.
    QList<RunningApp> runningApps();
    // The application the assistant names: the id equal to the name in lower case, else the name
    // equal to it, else a name that contains it (nothing is trimmed); an empty name finds none.
    std::optional<RunningApp> runningApp(const QString& name);
    // The application's windows, the frontmost first.
    QList<DesktopInput::Window> windowsOf(qint64 pid);

    // Whether the process still has a window on this desktop.
    bool isRunning(qint64 pid);
    // The application in front, else the first shown window's; 0 when there is none.
    qint64 targetApplication();
    // The application of the stored observation, else the target application.
    qint64 observedApp();
    // The application's name from its windows, else its process number.
    QString appName(qint64 pid);
    // The titles of the application's top-level windows, in stacking order.
    QStringList windowTitles(qint64 pid);
    // Activates a window of the process (a shown one first unless `window` names it) and waits
    // until it is in front; with `stops`, a stop of the action ends the wait with false.
    QCoro::Task<bool> bringToFront(qint64 pid, unsigned long window = 0,
                                   const UIActionStops* stops = nullptr);

    // The window an action's input is meant for: the application's window that held the keyboard
    // when the action began, by the id the desktop gives it. 0 where the desktop lists no window of
    // the application (a native Wayland window the window list does not hold): there the process
    // alone tells.
    struct Front
    {
        qint64 pid = 0;
        unsigned long window = 0;
    };
    // Brings the application to the front and answers its window that then holds the keyboard;
    // nothing when the application did not come to the front or, where the desktop lists its
    // windows, none of them took the keyboard.
    QCoro::Task<std::optional<Front>> takeFront(qint64 pid);
    // The road of an action's keys and clicks into that window (InputRoad): only while the same
    // window still holds the keyboard (another window of the same application, a dialog of its
    // own or a second document window, is not it), no other client holds the grab, and with
    // `stops`, no stop came.
    InputRoad road(const Front& front, const UIActionStops* stops);
    qint64 ownPid() const { return m_ownPid; }

private:
    // The windows of applications, the frontmost first: the desktop's own parts are left out.
    QList<DesktopInput::Window> appWindows();

    InputRoad::FrontWait frontWait() const;

    DesktopInput& m_input;
    InputGrabs& m_grabs;
    const UIElementRegistry& m_registry;
    qint64 m_ownPid;
    UIActionTiming m_timing;
};
