#include "Services/System/BrowserDetection.h"

#include "Services/System/ApplicationIdentity.h"

#include <QHash>

namespace {

const QHash<QString, QString>& browsers()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("com.google.Chrome"), QStringLiteral("Google Chrome")},
        {QStringLiteral("com.apple.Safari"), QStringLiteral("Safari")},
        {QStringLiteral("company.thebrowser.Browser"), QStringLiteral("Arc")},
        {QStringLiteral("com.brave.Browser"), QStringLiteral("Brave Browser")},
        {QStringLiteral("org.mozilla.firefox"), QStringLiteral("Firefox")},
        {QStringLiteral("com.microsoft.edgemac"), QStringLiteral("Microsoft Edge")},
        {QStringLiteral("com.operasoftware.Opera"), QStringLiteral("Opera")},
    };
    return table;
}

} // namespace

std::optional<QString> BrowserDetection::frontmostBrowserName(const ActiveWindowTracker& tracker)
{
    const std::optional<QString> application = ApplicationIdentity::frontmost(tracker);
    return application ? browserName(*application) : std::nullopt;
}

std::optional<QString> BrowserDetection::browserName(const QString& applicationIdentifier)
{
    const auto it = browsers().constFind(applicationIdentifier);
    if (it == browsers().constEnd()) {
        return std::nullopt;
    }
    return *it;
}
