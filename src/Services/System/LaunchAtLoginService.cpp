#include "Services/System/LaunchAtLoginService.h"

#include "Platform/AppPaths.h"
#include "Platform/UrlOpener.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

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
    QFile file(entryPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return false;
    }
    QTextStream stream(&file);
    while (!stream.atEnd()) {
        if (isSwitchedOff(stream.readLine().trimmed().remove(QLatin1Char(' ')))) {
            return false;
        }
    }
    return true;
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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        return false;
    }
    const QString body = QStringLiteral("[Desktop Entry]\n"
                                        "Type=Application\n"
                                        "Name=Kestro\n"
                                        "Exec=%1\n"
                                        "Icon=%2\n"
                                        "Terminal=false\n"
                                        "X-GNOME-Autostart-enabled=true\n")
                             .arg(exec, QLatin1String(AppPaths::bundleIdentifier));
    file.write(body.toUtf8());
    return file.commit();
}

bool LaunchAtLoginService::openSystemSettings(UrlOpener& opener) const
{
    const QString folder = QFileInfo(entryPath()).path();
    AppPaths::ensureFolder(folder);
    return opener.open(QUrl::fromLocalFile(folder), {QStringLiteral("file")});
}
