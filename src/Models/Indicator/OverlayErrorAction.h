#pragma once

#include <QString>

// What the button of an error card does. The application object carries it out; the overlay is
// hidden afterwards either way.
struct OverlayErrorAction
{
    enum class Kind
    {
        OpenUrl,
        OpenAppSettings,
        Retry,
    };

    Kind kind = Kind::Retry;
    // The address to open, for OpenUrl only.
    QString url;

    static OverlayErrorAction openUrl(const QString& url) { return {Kind::OpenUrl, url}; }
    static OverlayErrorAction openAppSettings() { return {Kind::OpenAppSettings, {}}; }
    static OverlayErrorAction retry() { return {Kind::Retry, {}}; }

    friend bool operator==(const OverlayErrorAction&, const OverlayErrorAction&) = default;
};
