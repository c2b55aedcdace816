#pragma once

#include <QObject>
#include <QString>

#include <optional>

class UrlOpener;

// Carries out the system actions a transform answer can ask for. Links open in the desktop's
// handler, and only http and https links: the address comes from a server answer, so a file,
// custom-scheme or settings link is refused. Scripts ("applescript" answers) cannot run here:
// the desktop has no AppleScript, and a server text is never handed to a shell.
class SystemActionExecutor : public QObject
{
    Q_OBJECT

public:
    explicit SystemActionExecutor(UrlOpener& urlOpener, QObject* parent = nullptr);

    static const QStringList& allowedUrlSchemes();

    void openURL(const QString& link);
    // Runs nothing: notes the script in the log and gives the reason the user is told, "Это
    // действие недоступно в Linux.".
    QString refuseScript(const QString& script, const std::optional<QString>& appName);

private:
    UrlOpener& m_urlOpener;
};
