#pragma once

#include "Core/Base/Result.h"
#include "Services/AppStyles/AppStyleGroup.h"
#include "Services/Network/RestError.h"

#include <QList>
#include <QString>

#include <QCoroTask>

// The server operations on style groups, as the styles store sees them: the REST client in the
// application, an in-memory provider in previews. create and update give the stored group.
class AppStylesProviding
{
public:
    virtual ~AppStylesProviding() = default;

    virtual QCoro::Task<Result<QList<AppStyleGroup>, RestError>> list() = 0;
    virtual QCoro::Task<Result<AppStyleGroup, RestError>> create(QString name) = 0;
    virtual QCoro::Task<Result<AppStyleGroup, RestError>> update(AppStyleGroup group) = 0;
    virtual QCoro::Task<Result<void, RestError>> remove(QString id) = 0;
};
