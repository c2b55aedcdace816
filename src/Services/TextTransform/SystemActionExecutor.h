#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class UrlOpener;

// Carries out the system actions a transform answer can ask for. Links open in the desktop's
// handler, and only http and https links: the address comes from a server answer, so a file,
// custom-scheme or settings link is refused. Scripts ("applescript" answers) cannot run here:
// the desktop has no AppleScript, and a server text is never handed to a shell, so every script
// run completes with kScriptUnavailableMessage.
class SystemActionExecutor : public QObject
{
    Q_OBJECT

public:
    using Failure = std::function<void(const QString& text)>;

    static constexpr auto kScriptUnavailableMessage = "Это действие недоступно в Linux.";

    explicit SystemActionExecutor(UrlOpener& urlOpener, QObject* parent = nullptr);

    static const QStringList& allowedUrlSchemes();

    void openURL(const QString& link);
    // Returns at once. An empty script is ignored (onFailure is never called); any other script
    // fails later, on the main thread, with the unavailability message.
    void runAppleScript(const QString& script, const std::optional<QString>& appName, Failure onFailure);

private:
    UrlOpener& m_urlOpener;
};
