#pragma once

#include <QList>
#include <QProcess>
#include <QString>

// xfwm4 on the test's display, with its settings daemon on a session bus of its own and without
// its accessibility bridge, so that nothing it starts outlives the test or meets another test's
// desktop. A window manager leaves its properties on the root window when it goes (toolkits would
// go on asking it to activate their windows): they are taken away again, and the display is as
// bare as before.
class PrivateWindowManager
{
public:
    static constexpr int kCeilingMs = 15000;

    ~PrivateWindowManager();

    // Empty when the window manager runs, else why it does not.
    QString start();
    static bool runs();

private:
    QList<unsigned long> m_bareRoot;
    QProcess m_bus;
    QProcess m_windowManager;
};
