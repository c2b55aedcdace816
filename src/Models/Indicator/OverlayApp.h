#pragma once

#include <QIcon>
#include <QString>

#include <optional>

// The application a dictation goes into. bundleID is the application's desktop-file id (the same key
// the per-application styles use); name falls back to it. Equal when the ids are equal.
struct OverlayApp
{
    QString bundleID;
    QString name;
    QIcon icon;

    // The record of an application known by id, localised name and icon (any of them may be
    // missing); none without an id. A missing name becomes the id, a missing icon the generic
    // application icon of the theme.
    static std::optional<OverlayApp> from(const QString& bundleID, const QString& name, const QIcon& icon);

    friend bool operator==(const OverlayApp& lhs, const OverlayApp& rhs)
    {
        return lhs.bundleID == rhs.bundleID;
    }
};
