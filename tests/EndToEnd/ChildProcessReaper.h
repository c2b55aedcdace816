#pragma once

#include <QList>
#include <QtGlobal>

// Makes the test process the subreaper of everything started below it, so processes that were
// started detached (the application opens the browser that way, and the browser starts a second
// application instance) become the test's children when their parents let go of them. Destruction
// ends every child process still left (SIGTERM, then SIGKILL) and reaps it: a failed test leaves
// nothing running on the test session's display and bus.
class ChildProcessReaper
{
public:
    ChildProcessReaper();
    ~ChildProcessReaper();
    ChildProcessReaper(const ChildProcessReaper&) = delete;
    ChildProcessReaper& operator=(const ChildProcessReaper&) = delete;

    bool isActive() const { return m_active; }

    // The running children of this process, from /proc.
    static QList<qint64> children();

private:
    bool m_active = false;
};
