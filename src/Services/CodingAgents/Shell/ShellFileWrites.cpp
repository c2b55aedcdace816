#include "Services/CodingAgents/Shell/ShellFileWrites.h"

#include <QHash>

using ShellCommandParser::Word;

namespace ShellFileWrites {

namespace {

// What a program's options look like: the short options that take a value, the long ones that take
// a value (matched, as the programs do, by any prefix of three characters or more), and which of
// them name a file written.
struct Options
{
    QString shortWithValue;
    QStringList longWithValue;
    QString writtenShort;
    QStringList writtenLong;
};

const QHash<QString, Options>& programs()
{
    static const QHash<QString, Options> known{
        {QStringLiteral("cp"),
         {QStringLiteral("tS"),
          {QStringLiteral("--target-directory"), QStringLiteral("--suffix")},
          QStringLiteral("t"),
          {QStringLiteral("--target-directory")}}},
        {QStringLiteral("mv"),
         {QStringLiteral("tS"),
          {QStringLiteral("--target-directory"), QStringLiteral("--suffix")},
          QStringLiteral("t"),
          {QStringLiteral("--target-directory")}}},
        {QStringLiteral("touch"),
         {QStringLiteral("rdt"),
          {QStringLiteral("--reference"), QStringLiteral("--date"), QStringLiteral("--time")},
          {},
          {}}},
        {QStringLiteral("sort"),
         {QStringLiteral("okStT"),
          {QStringLiteral("--output"), QStringLiteral("--key"), QStringLiteral("--field-separator"),
           QStringLiteral("--buffer-size"), QStringLiteral("--temporary-directory"),
           QStringLiteral("--files0-from"), QStringLiteral("--random-source"), QStringLiteral("--parallel"),
           QStringLiteral("--batch-size")},
          QStringLiteral("o"),
          {QStringLiteral("--output")}}},
        {QStringLiteral("uniq"),
         {QStringLiteral("fsw"),
          {QStringLiteral("--skip-fields"), QStringLiteral("--skip-chars"), QStringLiteral("--check-chars")},
          {},
          {}}},
    };
    return known;
}

// The full name of a long option the word abbreviates among `names`, if any.
std::optional<QString> longName(const QString& word, const QStringList& names)
{
    const QString name = word.section(QLatin1Char('='), 0, 0);
    if (name.size() < 3) {
        return std::nullopt;
    }
    for (const QString& known : names) {
        if (known.startsWith(name)) {
            return known;
        }
    }
    return std::nullopt;
}

struct Parsed
{
    QList<Word> operands;
    QList<Word> writtenValues;
};

Parsed parse(const Options& options, const QList<Word>& arguments)
{
    Parsed parsed;
    bool onlyOperands = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const Word& word = arguments.at(i);
        const QString& text = word.text;
        if (onlyOperands || text.size() < 2 || !text.startsWith(QLatin1Char('-'))) {
            parsed.operands.append(word);
            continue;
        }
        if (text == QLatin1String("--")) {
            onlyOperands = true;
            continue;
        }
        if (text.startsWith(QLatin1String("--"))) {
            const std::optional<QString> name = longName(text, options.longWithValue);
            if (!name) {
                continue;
            }
            std::optional<Word> value;
            if (text.contains(QLatin1Char('='))) {
                value = Word{text.section(QLatin1Char('='), 1), word.dynamic};
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            }
            if (value && options.writtenLong.contains(*name)) {
                parsed.writtenValues.append(*value);
            }
            continue;
        }
        for (qsizetype j = 1; j < text.size(); ++j) {
            const QChar option = text.at(j);
            if (!options.shortWithValue.contains(option)) {
                continue;
            }
            std::optional<Word> value;
            if (j + 1 < text.size()) {
                value = Word{text.mid(j + 1), word.dynamic};
            } else if (i + 1 < arguments.size()) {
                value = arguments.at(++i);
            }
            if (value && options.writtenShort.contains(option)) {
                parsed.writtenValues.append(*value);
            }
            break;
        }
    }
    return parsed;
}

} // namespace

QList<Word> written(const QString& program, const QList<Word>& arguments)
{
    const auto known = programs().constFind(program);
    if (known == programs().constEnd()) {
        return {};
    }
    const Parsed parsed = parse(*known, arguments);
    QList<Word> files = parsed.writtenValues;
    if (program == QLatin1String("mv") || program == QLatin1String("touch")) {
        files += parsed.operands;
    } else if (program == QLatin1String("cp") && parsed.writtenValues.isEmpty() &&
               parsed.operands.size() > 1) {
        files.append(parsed.operands.last());
    } else if (program == QLatin1String("uniq") && parsed.operands.size() > 1) {
        files.append(parsed.operands.at(1));
    }
    return files;
}

} // namespace ShellFileWrites
