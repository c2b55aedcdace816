#pragma once

#include "Services/AppStyles/AppRef.h"

#include <QList>
#include <QString>

// One style group: a named set of applications whose dictations the server restyles with the
// group's prompt. The catch-all group (isRest) stands for every application in no other group.
struct AppStyleGroup
{
    QString id;
    QString name;
    QList<AppRef> apps;
    bool isEnabled = false;
    QString prompt;
    bool isRest = false;

    friend bool operator==(const AppStyleGroup&, const AppStyleGroup&) = default;
};
