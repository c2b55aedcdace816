#pragma once

#include "Services/Update/PackageVersionQuery.h"

// A package manager for previews: this version is installed and is the newest one offered.
class PreviewPackageVersions : public PackageVersionQuery
{
public:
    QCoro::Task<Result<PackageVersions, QString>> query() override
    {
        co_return PackageVersions{QStringLiteral("1.0.0"), QStringLiteral("1.0.0")};
    }
};
