#pragma once

#include "App/AgentDesktop/AgentDesktopAnswer.h"
#include "App/AgentDesktop/AgentDesktopArguments.h"

#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

class Accessibility;
class AgentDesktopSession;
class DesktopInput;
class InputGrabs;
class ScreenCaptureSource;

// agent-desktop: observing and operating other applications' windows for the coding agents and
// the desktop tool back end, one command per run, over the UI actuator's reader and actions, the
// accessibility bus and synthetic input. Every run answers with one object (AgentDesktopAnswer).
// Applications are named as the window system names them (the class of their windows, as the
// actuator does) or by their process number.
class AgentDesktopProgram : public QObject
{
    Q_OBJECT

public:
    using Mask = std::function<QString(const QString&)>;

    AgentDesktopProgram(Accessibility& accessibility, DesktopInput& input, InputGrabs& grabs,
                        ScreenCaptureSource& windows, Mask mask, QObject* parent = nullptr);

    // The words after the program's name; the session named by AGENT_DESKTOP_SESSION, if any.
    QCoro::Task<AgentDesktopAnswer> run(QStringList words, std::optional<QString> session);

private:
    struct App
    {
        qint64 pid = 0;
        QString name;
        bool shown = false;
    };

    AgentDesktopAnswer sessionCommand(const AgentDesktopArguments& arguments);
    QCoro::Task<AgentDesktopAnswer> inSession(AgentDesktopArguments arguments, AgentDesktopSession& session);
    std::optional<App> findApp(const QString& name);
    // The application of "--app", else the one the session acted in last.
    std::optional<App> appOf(const AgentDesktopArguments& arguments, const AgentDesktopSession& session);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    InputGrabs& m_grabs;
    ScreenCaptureSource& m_windows;
    Mask m_mask;
};
