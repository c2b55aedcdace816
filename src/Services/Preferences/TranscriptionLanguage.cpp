/*
 * Supplies the list of recognition languages, built from a table of ids and English names with the
 * automatic choice in front. The list is constant after its first use, and callers share it by
 * reference.
 */
#include "Services/Preferences/TranscriptionLanguage.h"

TranscriptionLanguage TranscriptionLanguage::automatic()
{
    // The macro only marks the title for translation; displayName holds the untranslated source
    // text, so the code that shows it must look it up in the "TranscriptionLanguage" context.
    return TranscriptionLanguage{QStringLiteral("auto"),
                                 QStringLiteral(QT_TRANSLATE_NOOP("TranscriptionLanguage", "Авто"))};
}

const QList<TranscriptionLanguage>& TranscriptionLanguage::all()
{
    // The lambda runs once, on the first call; later calls return the same list.
    static const QList<TranscriptionLanguage> languages = [] {
        const char* const entries[][2] = {
            {"af", "Afrikaans"}, {"sq", "Albanian"},   {"ar", "Arabic"},     {"az", "Azerbaijani"},
            {"eu", "Basque"},    {"be", "Belarusian"}, {"bn", "Bengali"},    {"bs", "Bosnian"},
            {"bg", "Bulgarian"}, {"ca", "Catalan"},    {"zh", "Chinese"},    {"hr", "Croatian"},
            {"cs", "Czech"},     {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
            {"et", "Estonian"},  {"fi", "Finnish"},    {"fr", "French"},     {"gl", "Galician"},
            {"de", "German"},    {"el", "Greek"},      {"gu", "Gujarati"},   {"he", "Hebrew"},
            {"hi", "Hindi"},     {"hu", "Hungarian"},  {"id", "Indonesian"}, {"it", "Italian"},
            {"ja", "Japanese"},  {"kn", "Kannada"},    {"kk", "Kazakh"},     {"ko", "Korean"},
            {"lv", "Latvian"},   {"lt", "Lithuanian"}, {"mk", "Macedonian"}, {"ms", "Malay"},
            {"ml", "Malayalam"}, {"mr", "Marathi"},    {"no", "Norwegian"},  {"fa", "Persian"},
            {"pl", "Polish"},    {"pt", "Portuguese"}, {"pa", "Punjabi"},    {"ro", "Romanian"},
            {"ru", "Russian"},   {"sr", "Serbian"},    {"sk", "Slovak"},     {"sl", "Slovenian"},
            {"es", "Spanish"},   {"sw", "Swahili"},    {"sv", "Swedish"},    {"tl", "Tagalog"},
            {"ta", "Tamil"},     {"te", "Telugu"},     {"th", "Thai"},       {"tr", "Turkish"},
            {"uk", "Ukrainian"}, {"ur", "Urdu"},       {"vi", "Vietnamese"}, {"cy", "Welsh"},
        };
        // The automatic entry is placed before the loop, and nothing sorts afterwards, so a new
        // language must be inserted into the table at its alphabetical place.
        QList<TranscriptionLanguage> list{automatic()};
        for (const auto& [id, name] : entries) {
            // Each row unpacks into id and name. QLatin1String suits these ASCII entries; a name
            // with characters outside Latin-1 would come out garbled.
            list.append(TranscriptionLanguage{QLatin1String(id), QLatin1String(name)});
        }
        return list;
    }();
    return languages;
}
