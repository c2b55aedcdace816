/*
 * Picks a category by searching the command's joined name and description for word stems, rule by
 * rule. The table is built once and keeps untranslated names; the translation is looked up when a
 * rule matches.
 */
#include "Features/MyStyle/Commands/CommandCategorizer.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

struct Rule
{
    QStringList stems;
    const char* name;
    const char* icon;
};

// Order decides between rules that both match. "Сократи письмо" hits "сократ" before "письмо" and
// becomes "Краткость". "Пунктуация" contains both "пунктуац" and "пункт", so the grammar rule has
// to stand before the list rule.
const QList<Rule>& rules()
{
    static const QList<Rule> table{
        {{"englis", "английск", "перевод", "translat"},
         QT_TRANSLATE_NOOP("CommandCategorizer", "Перевод"),
         "globe"},
        {{"формальн", "деловой", "офиц", "тон"}, QT_TRANSLATE_NOOP("CommandCategorizer", "Тон"), "briefcase"},
        {{"коротч", "кратк", "сократ"}, QT_TRANSLATE_NOOP("CommandCategorizer", "Краткость"), "scissors"},
        {{"граммат", "орфограф", "пунктуац"},
         QT_TRANSLATE_NOOP("CommandCategorizer", "Грамматика"),
         "checkmark.seal"},
        {{"список", "маркир", "пункт"}, QT_TRANSLATE_NOOP("CommandCategorizer", "Формат"), "list.bullet"},
        {{"письмо", "email", "почт"}, QT_TRANSLATE_NOOP("CommandCategorizer", "Письмо"), "envelope"},
        {{"стиль", "вода", "канцеляр"}, QT_TRANSLATE_NOOP("CommandCategorizer", "Стиль"), "wand.and.stars"},
    };
    return table;
}

} // namespace

CommandCategorizer::Category CommandCategorizer::categorize(const CommandRecord& command)
{
    // Composed form on both sides, so a letter typed as base and combining mark still matches.
    const QString text = (command.display_name + QLatin1Char(' ') + command.description)
                             .toLower()
                             .normalized(QString::NormalizationForm_C);
    for (const Rule& rule : rules()) {
        for (const QString& stem : rule.stems) {
            // A stem matches anywhere in the text, even inside a longer word, so a short one such
            // as "тон" reaches further than it seems.
            if (text.contains(stem.normalized(QString::NormalizationForm_C))) {
                return {QCoreApplication::translate("CommandCategorizer", rule.name),
                        QLatin1String(rule.icon)};
            }
        }
    }
    return {QStringLiteral("AI"), QStringLiteral("sparkles")};
}
