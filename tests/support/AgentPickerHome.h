#pragma once

#include "BuildTreePath.h"

#include "Platform/Fake/FakeChildProcess.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Process/LinuxChildProcess.h"
#include "Platform/UserDefaults.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Services/CodingAgents/Programs/TerminalSignIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

// What an agent picker runs over in tests: a home folder where the test agent program is installed
// as the agents it plays, their checks run as real children, a stand-in terminal emulator for
// signing in and a recording link opener.
class AgentPickerHome
{
protected:
    // `homeName` is the home folder's name inside the test's own folder.
    explicit AgentPickerHome(const QString& homeName) : m_home(m_dir.filePath(homeName))
    {
        QDir().mkpath(m_home);
        QDir().mkpath(m_dir.filePath(QStringLiteral("bin")));
        QFile::copy(QStringLiteral("/bin/true"), m_dir.filePath(QStringLiteral("bin/xterm")));
        QProcessEnvironment terminal;
        terminal.insert(QStringLiteral("PATH"), m_dir.filePath(QStringLiteral("bin")));
        m_signIn =
            std::make_unique<TerminalSignIn>(m_terminals, m_dir.filePath(QStringLiteral("signin")), terminal);
    }

    // Installs the test agent program at `relative` below the home folder.
    void installAgent(const QString& relative)
    {
        const QString target = m_home + QLatin1Char('/') + relative;
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).path()));
        ASSERT_TRUE(QFile::link(buildTreePath(KESTRO_TEST_AGENT), target));
    }

    // The picker's desktop over this home, with Claude Code answering its status command as `status`.
    KesBrainPicker::Desktop pickerDesktop(const QString& status, QProcessEnvironment environment = {})
    {
        environment.insert(QStringLiteral("KESTRO_TEST_AGENT_STATUS"), status);
        environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        KesBrainPicker::Desktop desktop{m_processes, *m_signIn, m_opener,
                                        QStringLiteral("https://api.example.test")};
        desktop.programs = AgentProgramLookup{m_home, AgentPrograms::isExecutableFile};
        desktop.environment = environment;
        desktop.watchInterval = std::chrono::milliseconds(10);
        return desktop;
    }

    QTemporaryDir m_dir;
    QString m_home;
    UserDefaults m_defaults{m_dir.filePath(QStringLiteral("Kestro.conf"))};
    KesBrainSettings m_settings{m_defaults};
    LinuxChildProcessLauncher m_processes;
    FakeChildProcessLauncher m_terminals;
    FakeUrlOpener m_opener;
    std::unique_ptr<TerminalSignIn> m_signIn;
};
