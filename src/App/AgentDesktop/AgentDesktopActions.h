#pragma once

#include "App/AgentDesktop/AgentDesktopAnswer.h"
#include "App/AgentDesktop/AgentDesktopArguments.h"
#include "App/AgentDesktop/AgentDesktopSession.h"
#include "Services/UIActuation/UIAppFront.h"
#include "Services/UIActuation/UIElementActions.h"
#include "Services/UIActuation/UIInputActions.h"

#include <QObject>

#include <QCoro/QCoroTask>

class ScreenCaptureSource;

// The actions of agent-desktop, each done by the UI actuator's own element and input actions on
// one element of the session (or one point), so the answer is the one the native path gives.
//
// Safety as the actuator's: keys, the wheel and pointer clicks go only to the application named
// (the element's own, or "--app", else the one acted in last), brought to the front and found
// there first; a point is clicked only inside one of that application's windows or elements (as
// the window system and the bus show them now, never as the session file says);
// a reference is checked against the live element before it is used, and refused as stale when
// the element is gone or is another kind of element now; password fields are never read.
class AgentDesktopActions : public QObject
{
    Q_OBJECT

public:
    struct App
    {
        qint64 pid = 0;
        QString name;
    };

    AgentDesktopActions(Accessibility& accessibility, DesktopInput& input, InputGrabs& grabs,
                        ScreenCaptureSource& windows, AgentDesktopSession& session, UITextMask mask,
                        QObject* parent = nullptr);

    // click, right-click, focus, set-value, type, get, scroll: on the element of the reference.
    QCoro::Task<AgentDesktopAnswer> onElement(AgentDesktopArguments arguments);
    // mouse-click, mouse-move: at "--xy X,Y" in `app`.
    QCoro::Task<AgentDesktopAnswer> pointer(AgentDesktopArguments arguments, std::optional<App> app);
    // press: the key combination (for example "return", "ctrl+s") in `app`.
    QCoro::Task<AgentDesktopAnswer> press(QString keys, App app);

private:
    QCoro::Task<AgentDesktopAnswer> checked(QString reference, AgentDesktopSession::Element& element);
    QCoro::Task<AgentDesktopAnswer> elementAction(QString command, AgentDesktopArguments arguments,
                                                  AgentDesktopSession::Element element);
    void observe(qint64 pid, const QString& app, const std::optional<UIElementRef>& element);
    QCoro::Task<bool> toFront(qint64 pid);
    QCoro::Task<bool> isInsideApp(QPoint point, qint64 pid);
    static AgentDesktopAnswer answer(const UIActionResult& result, bool safeToRepeat = false);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    ScreenCaptureSource& m_windows;
    AgentDesktopSession& m_session;
    UIElementRegistry m_registry;
    UIAppFront m_front;
    UIElementActions m_elements;
    UIInputActions m_inputs;
};
