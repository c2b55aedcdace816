/*
 * Splits a command line into a command, positional words, switches and valued options in one pass
 * from left to right. The two option tables decide what a word beginning with "--" means, and the
 * command together with the positional words gathered so far decides whether it is looked up there
 * at all.
 */
#include "App/AgentDesktop/AgentDesktopArguments.h"

namespace {

const QSet<QString>& valueOptions()
{
    static const QSet<QString> options = {
        QStringLiteral("--app"),    QStringLiteral("--max-depth"), QStringLiteral("--direction"),
        QStringLiteral("--amount"), QStringLiteral("--xy"),        QStringLiteral("--button"),
        QStringLiteral("--count"),  QStringLiteral("--property"),  QStringLiteral("--name")};
    return options;
}

const QSet<QString>& switchOptions()
{
    static const QSet<QString> options = {QStringLiteral("--compact"), QStringLiteral("--include-bounds"),
                                          QStringLiteral("--headed"), QStringLiteral("--cursor")};
    return options;
}

bool takesVerbatimText(const QString& command)
{
    return command == QLatin1String("type") || command == QLatin1String("set-value");
}

} // namespace

std::optional<AgentDesktopArguments> AgentDesktopArguments::parse(const QStringList& words, QString& problem)
{
    AgentDesktopArguments parsed;
    // No words is not an error here: the command stays empty, and AgentDesktopProgram::run answers
    // that case itself.
    if (words.isEmpty()) {
        return parsed;
    }
    parsed.m_command = words.first();
    qsizetype index = 1;
    if ((parsed.m_command == QLatin1String("session") || parsed.m_command == QLatin1String("skills")) &&
        words.size() > 1) {
        parsed.m_command += u' ' + words.at(1);
        index = 2;
    }
    bool optionsEnded = false;
    for (; index < words.size(); ++index) {
        const QString& word = words.at(index);
        // Becomes true once the reference is stored, so options of these commands must come before
        // it. For "type R --app X" the positional words are R, --app and X, and no option is set.
        const bool verbatim = takesVerbatimText(parsed.m_command) && !parsed.m_positional.isEmpty();
        if (optionsEnded || verbatim || !word.startsWith(QLatin1String("--"))) {
            parsed.m_positional.append(word);
            continue;
        }
        if (word == QLatin1String("--")) {
            optionsEnded = true;
        } else if (switchOptions().contains(word)) {
            parsed.m_switches.insert(word);
        } else if (valueOptions().contains(word) && index + 1 < words.size()) {
            // The pre-increment consumes the value, so the loop does not read it again as a word;
            // a repeated option keeps its last value.
            parsed.m_values.insert(word, words.at(++index));
        } else {
            problem = valueOptions().contains(word) ? QStringLiteral("у %1 нет значения").arg(word)
                                                    : QStringLiteral("неизвестный параметр %1").arg(word);
            return std::nullopt;
        }
    }
    return parsed;
}

std::optional<QString> AgentDesktopArguments::value(const QString& option) const
{
    const auto found = m_values.constFind(option);
    return found == m_values.cend() ? std::nullopt : std::optional(*found);
}
