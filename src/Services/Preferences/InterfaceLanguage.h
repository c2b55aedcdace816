#pragma once

#include <QList>
#include <QString>

// A language the interface can be shown in, named in its own language. "system" follows the
// desktop's language and has no name of its own: the screen listing it supplies the label.
struct InterfaceLanguage
{
    QString id;
    QString nativeName;

    static InterfaceLanguage system();
    // "system" first, then twelve languages.
    static const QList<InterfaceLanguage>& all();

    friend bool operator==(const InterfaceLanguage&, const InterfaceLanguage&) = default;
};
