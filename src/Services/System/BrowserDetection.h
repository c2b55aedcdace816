#pragma once

#include <QString>

#include <optional>

class ActiveWindowTracker;

// Tells whether the active window belongs to one of the known web browsers and gives its name.
// Only the exact application identifiers of the table count: other editions of a browser (beta,
// dev, canary builds with ids of their own) and every other browser give none.
class BrowserDetection
{
public:
    static std::optional<QString> frontmostBrowserName(const ActiveWindowTracker& tracker);
    // The browser name for an application identifier (ApplicationIdentity), if it is a browser.
    static std::optional<QString> browserName(const QString& applicationIdentifier);
};
