#pragma once

#include <QList>
#include <QProcess>
#include <QString>

// xfwm4 on the test's display, with its settings daemon on a session bus of its own, so that
// nothing it starts outlives the test or meets another test's desktop. A window manager leaves its
// properties on the root window when it goes (toolkits would go on asking it to activate their
// windows): they are taken away again, and the display is as bare as before.
class PrivateWindowManager
{
public:
    PrivateWindowManager() = default;
    ~PrivateWindowManager();
    PrivateWindowManager(const PrivateWindowManager&) = delete;
    PrivateWindowManager& operator=(const PrivateWindowManager&) = delete;

    // Empty once the window manager runs; else why it does not.
    QString start();

private:
    QList<unsigned long> m_bareRoot;
    QProcess m_bus;
    QProcess m_windowManager;
};
