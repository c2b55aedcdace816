#pragma once

#include <QString>

// One voice command as the server exchanges it; field names are the wire keys.
struct CommandRecord
{
    QString id;
    QString name;
    QString display_name;
    QString description;
    bool is_active = false;
    qint64 sort_order = 0;

    friend bool operator==(const CommandRecord&, const CommandRecord&) = default;
};
