#pragma once

#include <QJsonObject>
#include <QString>

// The answer to one UI action: ok, or an error code ("NO_ELEMENT", "BAD_ARGS", "NOT_FRONT",
// "NOT_FOUND", "FAILED", "UNSUPPORTED") with a short detail for the assistant, and data.
struct UIActionResult
{
    bool ok = false;
    QString error;
    QString detail;
    QJsonObject data;
    // The observation taken after the action (runAndObserve only).
    QJsonObject observation;

    static UIActionResult success(QString detail = {}, QJsonObject data = {});
    static UIActionResult failure(QString error, QString detail);
    QJsonObject toJson() const;
};
