#pragma once

#include <QString>

// What the package manager knows about one package: the version installed and the newest one its
// sources offer. An empty installed version means the package manager did not install it.
struct PackageVersions
{
    QString installed;
    QString candidate;
};
