#pragma once

#include "Core/Base/Result.h"
#include "Core/Protocols/ProfileUpdateError.h"

#include <QCoroTask>
#include <QString>

// Changes the display name on the server. On success the displayed name becomes the one the
// server answers with (it stays as it was when the answer carries none).
class UserProfileEditing
{
public:
    virtual ~UserProfileEditing() = default;

    virtual QCoro::Task<Result<void, ProfileUpdateError>> updateName(QString name) = 0;
};
