#include "Services/System/LaunchAtLoginService.h"

#include "Core/Base/LogCategory.h"
#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"
#include "Platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUrl>

#include <algorithm>

KESTRO_LOGGING_CATEGORY(lcLaunchAtLogin, "LaunchAtLogin")

namespace {

constexpr auto kReservedInExec = " \t\"'\\><~|&;$*?#()`";

bool isSwitchedOff(const QString& line)
{
    return line == QLatin1String("Hidden=true") || line == QLatin1String("X-GNOME-Autostart-enabled=false");
}

} // namespace

LaunchAtLoginService::LaunchAtLoginService(QString executablePath)
    : m_executablePath(std::move(executablePath))
{}

QString LaunchAtLoginService::entryPath()
{
    const QString configHome = QFileInfo(AppPaths::config()).path();
    return configHome + QStringLiteral("/autostart/") + QLatin1String(AppPaths::bundleIdentifier) +
           QStringLiteral(".desktop");
}

QString LaunchAtLoginService::execValue(const QString& program)
{
    if (program.isEmpty() || !QDir::isAbsolutePath(program)) {
        return {};
    }
    for (const QChar c : program) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return {};
        }
    }
    QString value = program;
    // A field code starts with %; a literal one is doubled.
    value.replace(QLatin1Char('%'), QStringLiteral("%%"));
    const bool needsQuotes = std::any_of(value.cbegin(), value.cend(), [](QChar c) {
        return QByteArray(kReservedInExec).contains(char(c.unicode()));
    });
    if (needsQuotes) {
        QString quoted;
        for (const QChar c : value) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                c == QLatin1Char('\\')) {
                quoted += QLatin1Char('\\');
            }
            quoted += c;
        }
        value = QLatin1Char('"') + quoted + QLatin1Char('"');
    }
    // The value itself is a desktop-entry string, where a backslash is escaped once more.
    value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return value;
}

bool LaunchAtLoginService::isEnabled() const
{
    // Our entry is a few lines; a pipe, a device or a huge file at its path is not ours.
    const auto bytes = PrivateFile::read(entryPath(), 64 * 1024);
    if (!bytes) {
        return false;
    }
    const QStringList lines = QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
    return std::none_of(lines.cbegin(), lines.cend(), [](const QString& line) {
        return isSwitchedOff(line.trimmed().remove(QLatin1Char(' ')));
    });
}

bool LaunchAtLoginService::setEnabled(bool enabled)
{
    const QString path = entryPath();
    if (!enabled) {
        return !QFile::exists(path) || QFile::remove(path);
    }
    const QString exec = execValue(m_executablePath);
    if (exec.isEmpty() || !AppPaths::ensureFolder(QFileInfo(path).path())) {
        return false;
    }
    // TryExec makes the desktop skip the entry once the program is gone (the package removed):
    // a plain string, where only the backslash is escaped.
    QString tryExec = m_executablePath;
    tryExec.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    const QString body = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Kestro\n"
                                        "TryExec=%1\n"
                                        "Exec=%2\n"
                                        "Icon=%3\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(tryExec, exec, QLatin1String(AppPaths::bundleIdentifier));
    const auto written = PrivateFile::write(path, body.toUtf8());
    if (!written) {
        qCWarning(lcLaunchAtLogin).noquote()
            << "the login entry was not written:" << written.error().describe();
    }
    return written.has_value();
}

bool LaunchAtLoginService::openSystemSettings(UrlOpener& opener) const
{
    const QString folder = QFileInfo(entryPath()).path();
    AppPaths::ensureFolder(folder);
    return opener.open(QUrl::fromLocalFile(folder), {QStringLiteral("file")});
}
