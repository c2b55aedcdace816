#pragma once

#include "Services/Network/RestError.h"

#include <QString>

#include <optional>

// Why a support operation failed: the service refused it in its envelope (api, with its code
// and message), an attachment could not be uploaded, a file could not be read, or the exchange
// itself failed (rest).
struct SupportError
{
    enum class Kind
    {
        api,
        uploadFailed,
        file,
        rest,
    };

    Kind kind = Kind::rest;
    QString code;
    QString message;
    RestError rest;

    static SupportError api(QString code, QString message);
    static SupportError uploadFailed();
    static SupportError file(QString detail);
    static SupportError fromRest(RestError error);

    // The sentence shown to the user for the service's own refusals and a failed upload; none
    // for the other kinds, whose callers use their own.
    std::optional<QString> description() const;
    // For logs: never a token, a signature or a body.
    QString text() const;
};
