/*
 * Builds the answers to UI actions and turns them into JSON; a success carries no error, a failure
 * no data.
 */
#include "Services/UIActuation/UIActionResult.h"

UIActionResult UIActionResult::success(QString detail, QJsonObject data)
{
    return {true, {}, std::move(detail), std::move(data), {}};
}

UIActionResult UIActionResult::failure(QString error, QString detail)
{
    return {false, std::move(error), std::move(detail), {}, {}};
}

QJsonObject UIActionResult::toJson() const
{
    QJsonObject json{{QStringLiteral("ok"), ok}};
    // Empty parts are left out, so a bare success becomes {"ok": true} and a reader takes a
    // missing key as empty.
    if (!error.isEmpty()) {
        json.insert(QStringLiteral("error"), error);
    }
    if (!detail.isEmpty()) {
        json.insert(QStringLiteral("detail"), detail);
    }
    if (!data.isEmpty()) {
        json.insert(QStringLiteral("data"), data);
    }
    if (!observation.isEmpty()) {
        json.insert(QStringLiteral("observation"), observation);
    }
    return json;
}
