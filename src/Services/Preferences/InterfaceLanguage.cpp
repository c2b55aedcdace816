/*
 * Supplies the fixed list of interface languages, with the entry that follows the desktop built
 * separately so that other code can compare against its id.
 */
#include "Services/Preferences/InterfaceLanguage.h"

InterfaceLanguage InterfaceLanguage::system()
{
    return InterfaceLanguage{QStringLiteral("system"), QString()};
}

const QList<InterfaceLanguage>& InterfaceLanguage::all()
{
    // Built on the first call and kept until exit, so references to the list stay valid; the
    // native names are deliberately not translated.
    static const QList<InterfaceLanguage> languages{
        system(),
        {QStringLiteral("ru"), QStringLiteral("Русский")},
        {QStringLiteral("en"), QStringLiteral("English")},
        {QStringLiteral("de"), QStringLiteral("Deutsch")},
        {QStringLiteral("fr"), QStringLiteral("Français")},
        {QStringLiteral("es"), QStringLiteral("Español")},
        {QStringLiteral("it"), QStringLiteral("Italiano")},
        {QStringLiteral("pt"), QStringLiteral("Português")},
        {QStringLiteral("pl"), QStringLiteral("Polski")},
        {QStringLiteral("cs"), QStringLiteral("Čeština")},
        {QStringLiteral("tr"), QStringLiteral("Türkçe")},
        {QStringLiteral("uk"), QStringLiteral("Українська")},
        {QStringLiteral("vi"), QStringLiteral("Tiếng Việt")},
    };
    return languages;
}
