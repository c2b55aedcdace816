#pragma once

#include <QCoroTask>
#include <QString>

// The agents' desktop tools on the application in front: a short glance at its window and a paste
// into its focused field; both answers are texts for the agent.
class DesktopTools
{
public:
    virtual ~DesktopTools() = default;
    virtual QCoro::Task<QString> glance() = 0;
    virtual QCoro::Task<QString> paste(QString text) = 0;
};
