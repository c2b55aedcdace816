#pragma once

#include <QHashFunctions>
#include <QString>

// One application of a style group: its desktop application identifier and display name.
struct AppRef
{
    QString bundleID;
    QString name;

    friend bool operator==(const AppRef&, const AppRef&) = default;
    friend size_t qHash(const AppRef& app, size_t seed = 0)
    {
        return qHashMulti(seed, app.bundleID, app.name);
    }
};
