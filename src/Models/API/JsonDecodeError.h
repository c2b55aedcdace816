#pragma once

#include <QString>

// Why a server reply or a stored JSON text could not be read as the record it should hold. The
// text is for logs and tests; callers act on the failure itself.
struct JsonDecodeError
{
    QString message;
};
