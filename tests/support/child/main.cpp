// kestro-test-child: a child process that does what its arguments say, one after another:
//
//   out:TEXT       TEXT and a newline on standard output      err:TEXT   the same on standard error
//   partial:TEXT   TEXT on standard output without a newline  long:N     a line of N "x"
//   echo           copies standard input to output, line by line, then writes "eof" at its end
//   env            every environment variable, one a line     pwd        the working folder
//   args           every argument after this one, one a line, and nothing more
//   ignore-term    ignores SIGTERM from now on
//   grandchild     starts a copy of itself that ignores SIGTERM and hangs, in the same process group,
//                  and once that one runs writes "grandchild <pid>"
//   launch         starts the same copy through the process layer (a group of its own, the parent's
//                  death signal), writes "grandchild <pid>" and waits for ever
//   exit:N         ends with code N                           crash:SIG  dies by signal SIG
//   hang           waits for ever
//
// With nothing left to do it ends with code 0.

#include "Platform/Process/LinuxChildProcess.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include <sys/types.h>
#include <unistd.h>

extern char** environ;

namespace {

void writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t wrote = ::write(fd, text.data(), text.size());
        if (wrote <= 0) {
            std::_Exit(120);
        }
        text.remove_prefix(std::size_t(wrote));
    }
}

void line(int fd, std::string_view text)
{
    writeAll(fd, std::string(text) + '\n');
}

[[noreturn]] void hang()
{
    for (;;) {
        ::pause();
    }
}

void echo()
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            break;
        }
        writeAll(STDOUT_FILENO, std::string_view(buffer, std::size_t(got)));
    }
    line(STDOUT_FILENO, "eof");
}

// The copy that hangs ignoring SIGTERM says "ready" through a pipe once it ignores it.
void grandchild(const char* self)
{
    int ready[2];
    if (::pipe(ready) != 0) {
        std::_Exit(121);
    }
    const pid_t pid = ::fork();
    if (pid < 0) {
        std::_Exit(122);
    }
    if (pid == 0) {
        ::dup2(ready[1], STDOUT_FILENO);
        ::close(ready[0]);
        ::close(ready[1]);
        ::execl("/proc/self/exe", self, "ignore-term", "out:ready", "hang", static_cast<char*>(nullptr));
        std::_Exit(123);
    }
    ::close(ready[1]);
    char byte = 0;
    while (::read(ready[0], &byte, 1) == 1 && byte != '\n') {
    }
    ::close(ready[0]);
    line(STDOUT_FILENO, "grandchild " + std::to_string(pid));
}

[[noreturn]] void launch(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    LinuxChildProcessLauncher launcher;
    ChildProcessLaunch copy;
    copy.program = QCoreApplication::applicationFilePath();
    copy.arguments = {QStringLiteral("ignore-term"), QStringLiteral("out:ready"), QStringLiteral("hang")};
    const std::unique_ptr<ChildProcess> child = launcher.start(copy);
    QObject::connect(child.get(), &ChildProcess::lineRead, child.get(),
                     [&child](ChildStream, const QByteArray&, bool) {
                         line(STDOUT_FILENO, "grandchild " + std::to_string(child->processId()));
                     });
    QObject::connect(child.get(), &ChildProcess::finished, child.get(), [](const ChildExit& exit) {
        line(STDERR_FILENO, exit.description().toStdString());
        std::_Exit(124);
    });
    application.exec();
    std::_Exit(125);
}

bool startsWith(std::string_view text, std::string_view prefix, std::string_view& rest)
{
    if (text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    rest = text.substr(prefix.size());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view action = argv[i];
        std::string_view value;
        if (startsWith(action, "out:", value)) {
            line(STDOUT_FILENO, value);
        } else if (startsWith(action, "err:", value)) {
            line(STDERR_FILENO, value);
        } else if (startsWith(action, "partial:", value)) {
            writeAll(STDOUT_FILENO, value);
        } else if (startsWith(action, "long:", value)) {
            line(STDOUT_FILENO, std::string(std::size_t(std::atol(std::string(value).c_str())), 'x'));
        } else if (action == "echo") {
            echo();
        } else if (action == "env") {
            for (char** entry = environ; *entry; ++entry) {
                line(STDOUT_FILENO, *entry);
            }
        } else if (action == "pwd") {
            char folder[4096];
            line(STDOUT_FILENO, ::getcwd(folder, sizeof folder) ? folder : "?");
        } else if (action == "args") {
            for (int j = i + 1; j < argc; ++j) {
                line(STDOUT_FILENO, argv[j]);
            }
            return 0;
        } else if (action == "ignore-term") {
            std::signal(SIGTERM, SIG_IGN);
        } else if (action == "grandchild") {
            grandchild(argv[0]);
        } else if (action == "launch") {
            launch(argc, argv);
        } else if (startsWith(action, "exit:", value)) {
            return std::atoi(std::string(value).c_str());
        } else if (startsWith(action, "crash:", value)) {
            const int signal = std::atoi(std::string(value).c_str());
            std::signal(signal, SIG_DFL);
            std::raise(signal);
            return 126;
        } else if (action == "hang") {
            hang();
        } else {
            line(STDERR_FILENO, "kestro-test-child: unknown action " + std::string(action));
            return 127;
        }
    }
    return 0;
}
