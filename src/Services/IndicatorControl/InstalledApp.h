#pragma once

#include <QString>

// An application found on this computer for the bubble settings. id is the application's identifier
// (the desktop-file id mapped to its well-known identifier), the same one the focus monitor matches;
// two records with the same id are the same application whatever their names or icons.
struct InstalledApp
{
    QString id;
    QString displayName;
    // The icon's theme name or file path; the view builds the icon.
    QString iconName;
    // Added by the user rather than found in the catalogue.
    bool isCustom = false;

    friend bool operator==(const InstalledApp& lhs, const InstalledApp& rhs) { return lhs.id == rhs.id; }
};

inline size_t qHash(const InstalledApp& app, size_t seed = 0)
{
    return qHash(app.id, seed);
}
