/*
 * Runs one desktop text application per object and sends each question about it down one of two
 * paths. The Qt field goes through a TextClient that start() creates, the other two kinds through
 * the QProcess member. start() therefore comes first: it also creates the reader or receiving file
 * that text() depends on. After it, window() and text() can be polled, an empty optional meaning
 * there is no answer yet.
 */
#include "DesktopTextApplication.h"

#include "X11Desktop.h"

#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

constexpr int kApplicationCeilingMs = 10000;
const auto kTerminalFile = QStringLiteral("received");

// xterm pastes the clipboard on Ctrl+Shift+V, as desktop terminals do, and speaks UTF-8. The shell
// puts the terminal in raw mode so that every byte, control characters included, reaches the file.
QStringList terminalArguments(const QString& file)
{
    // The argument after the -c script becomes the shell's $0, so the path is never parsed as
    // shell code and may contain spaces. With exec, cat takes the shell's place instead of running
    // as its child.
    return {
        QStringLiteral("-u8"),
        QStringLiteral("-xrm"),
        QStringLiteral("XTerm*VT100.translations: #override Ctrl Shift <Key>V: insert-selection(CLIPBOARD)"),
        QStringLiteral("-e"),
        QStringLiteral("/bin/sh"),
        QStringLiteral("-c"),
        QStringLiteral("stty raw -echo; exec cat > \"$0\""),
        file};
}

QString withoutKeySequences(const QString& received)
{
    // CSI sequences (ESC [ parameters final byte) and SS3 ones (ESC O letter): F9 is ESC [ 2 0 ~.
    static const QRegularExpression keys(QStringLiteral("\x1b(\\[[0-9;]*[~A-Za-z]|O[A-Za-z])"));
    QString text = received;
    // "a", ESC [ 2 0 ~, "b" becomes "ab". A sequence whose final byte has not arrived does not
    // match and stays in the text until a later read.
    return text.remove(keys);
}

} // namespace

DesktopTextApplication::DesktopTextApplication(Kind kind) : m_kind(kind)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides LANG and the other LC_ variables inherited from the session.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
}

DesktopTextApplication::~DesktopTextApplication()
{
    m_reader.reset();
    // A Qt field always returns here, as its kind never starts m_process; m_client goes with the
    // members.
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.kill();
    m_process.waitForFinished(kApplicationCeilingMs);
}

const char* DesktopTextApplication::nameOf(Kind kind)
{
    switch (kind) {
    case Kind::GtkEditor:
        return "Mousepad";
    case Kind::QtField:
        return "Qt text field";
    case Kind::Terminal:
        return "xterm";
    }
    return "";
}

QString DesktopTextApplication::missingProgram(Kind kind)
{
    const auto missing = [](const char* program) {
        return QStandardPaths::findExecutable(QLatin1String(program)).isEmpty() ? QLatin1String(program)
                                                                                : QString();
    };
    switch (kind) {
    case Kind::GtkEditor:
        return missing("mousepad");
    case Kind::QtField:
        return {};
    case Kind::Terminal:
        return missing("xterm");
    }
    return {};
}

bool DesktopTextApplication::start()
{
    switch (m_kind) {
    case Kind::GtkEditor:
        m_process.start(QStringLiteral("mousepad"), {});
        break;
    case Kind::QtField:
        m_client = std::make_unique<TextClient>();
        return m_client->start();
    case Kind::Terminal:
        if (!m_dir.isValid()) {
            return false;
        }
        m_process.start(QStringLiteral("xterm"), terminalArguments(m_dir.filePath(kTerminalFile)));
        break;
    }
    if (!m_process.waitForStarted(kApplicationCeilingMs)) {
        return false;
    }
    // The reader is bound to a process id, which exists only once the process has started.
    if (m_kind == Kind::GtkEditor) {
        m_reader = std::make_unique<AccessibleTextReader>(m_process.processId());
    }
    return true;
}

bool DesktopTextApplication::isRunning() const
{
    // m_client is set only for a started Qt field, so it also tells which path applies.
    return m_client ? m_client->isRunning() : m_process.state() == QProcess::Running;
}

std::optional<quint64> DesktopTextApplication::window(const X11Desktop& desktop) const
{
    if (m_client) {
        return m_client->window();
    }
    const QList<quint64> windows = desktop.windowsOf(m_process.processId());
    return windows.isEmpty() ? std::nullopt : std::optional<quint64>(windows.first());
}

std::optional<QString> DesktopTextApplication::text()
{
    switch (m_kind) {
    case Kind::GtkEditor:
        return m_reader ? m_reader->text() : std::nullopt;
    case Kind::QtField:
        return m_client->text();
    case Kind::Terminal: {
        QFile file(m_dir.filePath(kTerminalFile));
        // The shell's redirection creates the file. Until then there is no text, while an existing
        // empty file gives an empty string.
        if (!file.open(QIODevice::ReadOnly)) {
            return std::nullopt;
        }
        return withoutKeySequences(QString::fromUtf8(file.readAll()));
    }
    }
    return std::nullopt;
}

QString DesktopTextApplication::errors()
{
    if (m_client) {
        return QString::fromUtf8(m_client->errors());
    }
    // Reading drains the buffer, so each call returns only what was written since the last one,
    // standard output included.
    return QString::fromUtf8(m_process.readAll());
}
