#pragma once

#include <QString>
#include <QStringList>

// One row of an integration's settings form, made from one entry of the settings schema's
// "properties"; id is the entry's key and names the value in the settings map.
struct IntegrationConfigField
{
    enum class Kind
    {
        stringEnum, // a pop-up picker over options, in the schema's order
        string,     // free text
        number,     // a number typed as text
        boolean,    // a switch
    };

    QString id;
    QString title;
    Kind kind = Kind::string;
    QStringList options;
    // Listed in the schema's "required"; recorded only, nothing checks it.
    bool required = false;
    // A text the user types but never reads back: "format": "password" or "writeOnly": true.
    bool secret = false;

    friend bool operator==(const IntegrationConfigField&, const IntegrationConfigField&) = default;
};
