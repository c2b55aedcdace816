/*
 * Prepares the shared desktop, starts a fixture window as a child process and runs a program
 * beside it, turning each run into an exit code, raw output and a parsed answer. startSuite comes
 * first, once per suite, then open, and after that waiting and running can alternate freely. What
 * the window prints gathers in one growing buffer, which waitForLine searches and tests may clear.
 * The JSON helpers are static and keep no state.
 */
#pragma once

#include "AccessibilityBusSession.h"
#include "BuildTreePath.h"
#include "PrivateWindowManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// The desktop agent-desktop is tried on: a real window manager and the session's accessibility bus
// switched on for the suite, one Qt or GTK test window per test, and agent-desktop run as the
// desktop tool runs it (its arguments, its environment, standard output read whole).
class AgentDesktopDesk
{
public:
    // Upper limit of 30 seconds for a wait; a condition met sooner ends it early.
    static constexpr int kCeilingMs = 30000;

    enum class Toolkit
    {
        Qt,
        Gtk
    };

    struct Run
    {
        // Stays -1 when the program did not start or did not finish in time. A Linux exit status
        // lies between 0 and 255, so the two cannot be confused.
        int exitCode = -1;
        QByteArray output;
        QJsonObject answer;
        // Standard output was one JSON object and nothing else.
        bool oneObject = false;
    };

    // Returns an empty string on success and otherwise the reason, which the suites use to skip
    // their tests. The caller owns the window manager, also when its start reports a problem, and
    // has to reset it.
    static QString startSuite(AccessibilityBusSession& bus,
                              std::unique_ptr<PrivateWindowManager>& windowManager)
    {
        if (!AccessibilityBusSession::hasSession()) {
            return QStringLiteral("needs an X display and a session bus (scripts/test provides both)");
        }
        bus.start();
        windowManager = std::make_unique<PrivateWindowManager>();
        return windowManager->start();
    }

    // Starts the toolkit's test window with `arguments` after the password; empty when it is ready.
    QString open(Toolkit toolkit, const char* qtFixture, const char* gtkFixture,
                 const QStringList& arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        // Both toolkits are held to X11, even in a session where they would pick Wayland by
        // themselves.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("GDK_BACKEND"), QStringLiteral("x11"));
        // An inherited NO_AT_BRIDGE would keep GTK from joining the accessibility bus.
        environment.remove(QStringLiteral("NO_AT_BRIDGE"));
        window.setProcessEnvironment(environment);
        // The password comes first, so a test that asks for "list" starts the fixture with the
        // password and then "list".
        const QStringList given = QStringList{secret()} + arguments;
        if (toolkit == Toolkit::Qt) {
            window.start(buildTreePath(qtFixture), given);
        } else {
            window.start(QStringLiteral("/usr/bin/python3"), QStringList{buildTreePath(gtkFixture)} + given);
        }
        // A started process may not have a window yet, so the fixture's own "ready" line is
        // awaited too. If it exits before that, its error output becomes the reason returned.
        if (!window.waitForStarted() || !waitForLine("ready")) {
            return QStringLiteral("the test window did not start: ") +
                   QString::fromUtf8(window.readAllStandardError());
        }
        return {};
    }

    // A test may have stopped the window already, in which case this is a second call on a process
    // that has ended.
    ~AgentDesktopDesk() { AccessibilityBusSession::stop(window); }

    static QString secret() { return QStringLiteral("s3cret-never-seen"); }
    qint64 pid() const { return window.processId(); }
    // The process id as text, the form in which tests pass it to --app.
    QString app() const { return QString::number(window.processId()); }

    // Moves new output into the buffer and looks for the whole line there. Nothing is taken out,
    // so a line printed earlier also satisfies a later wait; a test that expects the same line
    // twice has to clear the buffer in between.
    bool waitForLine(const QByteArray& line)
    {
        return QTest::qWaitFor(
                   [&] {
                       lines += window.readAllStandardOutput();
                       // A window that has exited ends the wait early. The check after the wait
                       // then tells whether the line had arrived or the process had merely gone.
                       return lines.contains(line + '\n') || window.state() == QProcess::NotRunning;
                   },
                   kCeilingMs) &&
               lines.contains(line + '\n');
    }

    // One run of the program, with its private temporary folder and, when given, a session.
    Run run(const QString& program, const QStringList& arguments, const std::optional<QString>& session = {})
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // A session inherited from the shell is removed, so that only the argument decides which
        // session the run belongs to.
        environment.remove(QStringLiteral("AGENT_DESKTOP_SESSION"));
        if (session) {
            environment.insert(QStringLiteral("AGENT_DESKTOP_SESSION"), *session);
        }
        process.setProcessEnvironment(environment);
        process.start(program, arguments);
        Run run;
        // A run that did not finish is returned with its defaults: exit code -1, no output and
        // oneObject false. The second wait lets the killed process end before its QProcess is
        // destroyed.
        if (!process.waitForFinished(kCeilingMs)) {
            process.kill();
            process.waitForFinished();
            return run;
        }
        run.exitCode = process.exitCode();
        run.output = process.readAllStandardOutput();
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(run.output, &error);
        // {"ok":true} with one line feed after it passes. Two objects on two lines fail to parse,
        // and an object spread over several lines fails the count.
        run.oneObject = error.error == QJsonParseError::NoError && document.isObject() &&
                        run.output.endsWith('\n') && run.output.count('\n') == 1;
        // Output that is not an object gives an empty one here, so later lookups yield empty
        // values.
        run.answer = document.object();
        return run;
    }

    // The first node of the snapshot answer's tree, depth first, that passes the test.
    static std::optional<QJsonObject> findNode(const QJsonObject& node,
                                               const std::function<bool(const QJsonObject&)>& test)
    {
        // The node is tested before its children, so a parent wins over its descendants. A test
        // that returns false throughout makes this a walk over the whole tree.
        if (test(node)) {
            return node;
        }
        for (const QJsonValue& child : node.value(QLatin1String("children")).toArray()) {
            if (std::optional<QJsonObject> found = findNode(child.toObject(), test)) {
                return found;
            }
        }
        return std::nullopt;
    }

    // Matches role and name exactly, within data.tree of the answer. An answer without a tree is
    // searched as a single empty node and finds nothing.
    static std::optional<QJsonObject> named(const QJsonObject& answer, const QString& role,
                                            const QString& name)
    {
        return findNode(
            answer.value(QLatin1String("data")).toObject().value(QLatin1String("tree")).toObject(),
            [&](const QJsonObject& node) {
                return node.value(QLatin1String("role")).toString() == role &&
                       node.value(QLatin1String("name")).toString() == name;
            });
    }

    static QString code(const QJsonObject& answer)
    {
        // Empty when the answer carries no error, so a run that succeeded cannot pass for one of
        // the expected codes.
        return answer.value(QLatin1String("error")).toObject().value(QLatin1String("code")).toString();
    }

    QProcess window;
    QByteArray lines;
    // One folder serves the runs of a test, which is how references given out by one run can be
    // used by the next.
    QTemporaryDir runtime;
};
