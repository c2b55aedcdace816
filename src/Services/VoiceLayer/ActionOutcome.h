#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The result of an action performed for the server assistant: "ok", result values, an upper-case
// error code and a short human-readable addition, each written into "action_result" only when
// present. Every success carries `data` (possibly empty); every failure none.
struct ActionOutcome
{
    bool ok = false;
    std::optional<QJsonObject> data;
    std::optional<QString> error;
    std::optional<QString> detail;

    static ActionOutcome success(QJsonObject data = {}, std::optional<QString> detail = std::nullopt)
    {
        return {true, std::move(data), std::nullopt, std::move(detail)};
    }
    static ActionOutcome failed(QString error, std::optional<QString> detail = std::nullopt)
    {
        return {false, std::nullopt, std::move(error), std::move(detail)};
    }
};
