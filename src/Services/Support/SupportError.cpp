#include "Services/Support/SupportError.h"

#include <QCoreApplication>

SupportError SupportError::api(QString code, QString message)
{
    SupportError error;
    error.kind = Kind::api;
    error.code = std::move(code);
    error.message = std::move(message);
    return error;
}

SupportError SupportError::uploadFailed()
{
    SupportError error;
    error.kind = Kind::uploadFailed;
    return error;
}

SupportError SupportError::file(QString detail)
{
    SupportError error;
    error.kind = Kind::file;
    error.message = std::move(detail);
    return error;
}

SupportError SupportError::fromRest(RestError rest)
{
    SupportError error;
    error.rest = std::move(rest);
    return error;
}

std::optional<QString> SupportError::description() const
{
    if (kind == Kind::uploadFailed) {
        return QCoreApplication::translate("SupportError", "Не удалось загрузить файл");
    }
    if (kind != Kind::api) {
        return std::nullopt;
    }
    if (code == QLatin1String("TOO_LARGE")) {
        return QCoreApplication::translate("SupportError", "Файл больше 20 МБ");
    }
    if (code == QLatin1String("TOO_MANY")) {
        return QCoreApplication::translate("SupportError",
                                           "Слишком много обращений за сутки — попробуйте завтра");
    }
    if (code == QLatin1String("CLOSED")) {
        return QCoreApplication::translate("SupportError", "Обращение закрыто — откройте его снова");
    }
    return message;
}

QString SupportError::text() const
{
    switch (kind) {
    case Kind::api:
        return QStringLiteral("api(%1)").arg(code);
    case Kind::uploadFailed:
        return QStringLiteral("uploadFailed");
    case Kind::file:
        return QStringLiteral("file(%1)").arg(message);
    case Kind::rest:
        break;
    }
    return rest.text();
}
