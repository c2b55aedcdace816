#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// One tab of an underline tab bar: the value that selects it, its title and an optional count.
struct DSTab
{
    QVariant value;
    QString title;
    std::optional<int> count;
};
