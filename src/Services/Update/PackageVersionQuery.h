#pragma once

#include "Core/Base/Result.h"
#include "Services/Update/PackageVersions.h"

#include <QCoroTask>

// Asks the system's package manager about the application's package.
class PackageVersionQuery
{
public:
    virtual ~PackageVersionQuery() = default;
    // The error is a short English description for the log.
    virtual QCoro::Task<Result<PackageVersions, QString>> query() = 0;
};
