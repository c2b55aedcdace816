#pragma once

#include "Services/CodingAgents/TerminalTool/DesktopTools.h"

#include <QObject>

#include <chrono>

class Accessibility;
class ActiveWindowTracker;
class AgentSender;

// The agents' glance and paste on this desktop: the application in front is the active window's
// process (none when it is this application); its window, its focused object and their texts are
// read over the accessibility bus in one request with a deadline, on the accessibility layer's
// thread, and the glance leaves with its secrets masked. The paste goes through the agent sender
// (the clipboard and the desktop's paste keystroke, Return not pressed, the user's clipboard put
// back).
class AccessibleDesktopTools : public QObject, public DesktopTools
{
    Q_OBJECT

public:
    // The time limit of the request that reads the front application.
    static constexpr std::chrono::milliseconds kReadLimit{3000};

    AccessibleDesktopTools(Accessibility& accessibility, ActiveWindowTracker& activeWindow,
                           AgentSender& sender, QObject* parent = nullptr);

    QCoro::Task<QString> glance() override;
    QCoro::Task<QString> paste(QString text) override;

private:
    Accessibility& m_accessibility;
    ActiveWindowTracker& m_activeWindow;
    AgentSender& m_sender;
};
