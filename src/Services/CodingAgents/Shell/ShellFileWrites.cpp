/*
 * Reads the arguments of a known program against a static option table to tell which words name
 * files it writes and which options are turned down. The three lookups by program name run the
 * same parse() and take different parts of the Parsed it returns; a program without a table gives
 * an empty answer. parse() walks the words once and hands option words to parseLong() or
 * parseShort(), which may move the shared index past a value taken from the next word. Nothing is
 * kept between calls but the tables.
 */
#include "Services/CodingAgents/Shell/ShellFileWrites.h"

#include <QHash>

#include <optional>

using ShellCommandParser::Word;

namespace ShellFileWrites {

namespace {

// A program's options: the short ones that take a value, its long options without the dashes
// (those taking a value marked by a trailing "=", an optional value by "?": given only after "="),
// which of them name a file written, and which are refused.
struct Options
{
    // The short lists are sets of letters without dashes, tested with contains(), so the order of
    // the letters means nothing.
    QString shortWithValue;
    QStringList longOptions;
    // A letter here has effect only if it is in shortWithValue too, since parseShort() looks for a
    // written file after it has found a value.
    QString writtenShort;
    // Full names without the "=" or "?" mark, as they are compared with the name longOption()
    // returns.
    QStringList writtenLong;
    QStringList refusedLong;
    QString refusedShort;
};

// Splits at blanks, so the adjoining literals of a table need a blank at each seam to keep two
// names apart.
QStringList names(const char* list)
{
    return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Built on the first call and constant afterwards, so the iterators and references callers take
// into the table stay valid.
const QHash<QString, Options>& programs()
{
    // The marks decide what happens to the next word: "--suffix .bak" takes it as the value, while
    // "--backup dir" leaves dir an operand.
    static const QStringList copy = names(
        "archive attributes-only backup? context? copy-contents debug dereference force help interactive "
        "keep-directory-symlink link no-clobber no-dereference no-preserve= no-target-directory "
        "one-file-system parents preserve? recursive reflink? remove-destination sparse= "
        "strip-trailing-slashes suffix= symbolic-link target-directory= update? verbose version");
    static const QStringList move =
        names("backup? context debug exchange force help interactive no-clobber no-copy no-target-directory "
              "strip-trailing-slashes suffix= target-directory= update? verbose version");
    // The inner braces fill Options in the order of its fields, so reordering the fields would
    // shift the values. A field left out at the end, as refusedShort mostly is, stays empty.
    static const QHash<QString, Options> known{
        // cp makes links with -s and -l and copies links as links with -P, -d and -a: a later
        // write could follow one out of the scratch folder, so it may do neither.
        {QStringLiteral("cp"),
         {QStringLiteral("St"),
          copy,
          QStringLiteral("t"),
          {QStringLiteral("target-directory")},
          names("archive link no-dereference symbolic-link"),
          QStringLiteral("sldPa")}},
        {QStringLiteral("mv"),
         {QStringLiteral("St"), move, QStringLiteral("t"), {QStringLiteral("target-directory")}, {}}},
        {QStringLiteral("touch"),
         {QStringLiteral("drt"),
          names("date= help no-create no-dereference reference= time= version"),
          {},
          {},
          {}}},
        {QStringLiteral("mkdir"),
         {QStringLiteral("m"), names("context? help mode= parents verbose version"), {}, {}, {}}},
        {QStringLiteral("sort"),
         {QStringLiteral("kSotT"),
          names("batch-size= buffer-size= check? compress-program= debug dictionary-order field-separator= "
                "files0-from= general-numeric-sort help human-numeric-sort ignore-case ignore-leading-blanks "
                "ignore-nonprinting key= merge month-sort numeric-sort output= parallel= random-sort "
                "random-source= reverse sort= stable temporary-directory= unique version version-sort "
                "zero-terminated"),
          QStringLiteral("o"),
          {QStringLiteral("output")},
          {QStringLiteral("compress-program")}}},
        {QStringLiteral("uniq"),
         {QStringLiteral("fsw"),
          names("all-repeated? check-chars= count group? help ignore-case repeated skip-chars= skip-fields= "
                "unique version zero-terminated"),
          {},
          {},
          {}}},
        {QStringLiteral("xsel"),
         {QStringLiteral("lt"),
          names("append clear clipboard delete display= exchange follow help input keep logfile= nodetach "
                "output primary secondary selectionTimeout= trim verbose version zeroflush"),
          QStringLiteral("l"),
          {QStringLiteral("logfile")},
          {}}},
    };
    return known;
}

// Words on the command line carry no such mark, so "suffix=" and "backup?" have to become "suffix"
// and "backup" before they can be matched.
QString bareName(const QString& option)
{
    return option.endsWith(QLatin1Char('=')) || option.endsWith(QLatin1Char('?')) ? option.chopped(1)
                                                                                  : option;
}

// What one pass over the arguments found. The operands keep their order, which written() needs to
// pick cp's last and uniq's second.
struct Parsed
{
    QList<Word> operands;
    // Values of the options in writtenShort and writtenLong, such as dir in "cp -t dir a".
    QList<Word> writtenValues;
    QStringList refused;
    // The options given: short ones by their letter, long ones by their full name, and the values
    // of --preserve.
    QString shortSeen;
    QStringList longSeen;
    QStringList preserved;
};

// Reads one "--" word. When the value is the next word, i is advanced onto it, so that parse()
// does not take it for an operand.
void parseLong(const Options& options, const QList<Word>& arguments, qsizetype& i, Parsed& parsed)
{
    const Word& word = arguments.at(i);
    // Kept in the order of longOptions, so that the index of a bare name also finds its marked
    // form below.
    QStringList bare;
    for (const QString& option : options.longOptions) {
        bare.append(bareName(option));
    }
    const std::optional<QString> name = longOption(word.text, bare);
    // This returns before a value is looked for: after "--compress-program gzip" the word gzip is
    // read by parse() as an operand, and the option is not in longSeen.
    if (!name || options.refusedLong.contains(*name)) {
        parsed.refused.append(word.text.section(QLatin1Char('='), 0, 0));
        return;
    }
    const QString& declared = options.longOptions.at(bare.indexOf(*name));
    std::optional<Word> value;
    // A joined value wins over the next word. Taking everything from the first "=" on keeps later
    // ones: "--output=a=b" gives "a=b".
    if (word.text.contains(QLatin1Char('='))) {
        // The value keeps the dynamic flag of the whole word it was cut from.
        value = Word{word.text.section(QLatin1Char('='), 1), word.dynamic};
    } else if (declared.endsWith(QLatin1Char('=')) && i + 1 < arguments.size()) {
        value = arguments.at(++i);
    }
    parsed.longSeen.append(*name);
    // A plain "--preserve" has no value here, as its "?" mark keeps it from taking the next word.
    if (value && *name == QLatin1String("preserve")) {
        parsed.preserved.append(value->text);
    }
    if (value && options.writtenLong.contains(*name)) {
        parsed.writtenValues.append(*value);
    }
}

// Reads a cluster letter by letter until one takes a value, which ends the word. For cp, "-rt dir"
// records r, then t with dir as a written value; "-tdir" gives the same value.
void parseShort(const Options& options, const QList<Word>& arguments, qsizetype& i, Parsed& parsed)
{
    const Word& word = arguments.at(i);
    const QString& text = word.text;
    for (qsizetype j = 1; j < text.size(); ++j) {
        const QChar option = text.at(j);
        parsed.shortSeen += option;
        // The loop goes on after a refusal, so "-sl" reports both letters to the caller.
        if (options.refusedShort.contains(option)) {
            parsed.refused.append(QLatin1Char('-') + option);
        }
        if (!options.shortWithValue.contains(option)) {
            continue;
        }
        std::optional<Word> value;
        // What follows a value letter in the same word is its value and no further options: for
        // sort, "-ok" names the file k.
        if (j + 1 < text.size()) {
            value = Word{text.mid(j + 1), word.dynamic};
        } else if (i + 1 < arguments.size()) {
            value = arguments.at(++i);
        }
        // A value letter that ends the last word has no value, and then nothing counts as written.
        if (value && options.writtenShort.contains(option)) {
            parsed.writtenValues.append(*value);
        }
        return;
    }
}

// Options and operands may be mixed: "cp a -t dir b" gives the operands a and b. The option
// readers change i, so a word they take is skipped here.
Parsed parse(const Options& options, const QList<Word>& arguments)
{
    Parsed parsed;
    bool onlyOperands = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const Word& word = arguments.at(i);
        const QString& text = word.text;
        // An empty word and a lone "-" are operands too. Testing onlyOperands first makes a second
        // "--" an operand instead of a marker.
        if (onlyOperands || text.size() < 2 || !text.startsWith(QLatin1Char('-'))) {
            parsed.operands.append(word);
            continue;
        }
        if (text == QLatin1String("--")) {
            onlyOperands = true;
        } else if (text.startsWith(QLatin1String("--"))) {
            parseLong(options, arguments, i, parsed);
        } else {
            parseShort(options, arguments, i, parsed);
        }
    }
    return parsed;
}

// A recursive cp copies the links it meets as links unless told to follow them (-L), and
// --preserve=links (or all) makes the copies links of one another.
void refuseCopiedLinks(const Parsed& parsed, QStringList& refused)
{
    const bool recursive = parsed.shortSeen.contains(QLatin1Char('r')) ||
                           parsed.shortSeen.contains(QLatin1Char('R')) ||
                           parsed.longSeen.contains(QLatin1String("recursive"));
    const bool follows =
        parsed.shortSeen.contains(QLatin1Char('L')) || parsed.longSeen.contains(QLatin1String("dereference"));
    // Reported as "-r" for each of the three spellings, as Parsed no longer holds the word that
    // was typed.
    if (recursive && !follows) {
        refused.append(QStringLiteral("-r"));
    }
    for (const QString& value : parsed.preserved) {
        // The value may be a list, so it is searched, not compared: "mode,links" is refused and
        // "mode,timestamps" is not.
        if (value.contains(QLatin1String("links")) || value.contains(QLatin1String("all"))) {
            refused.append(QStringLiteral("--preserve=") + value);
        }
    }
}

} // namespace

// Expects a word that begins with two dashes, which are cut off unchecked. With cp's names "--rec"
// gives "recursive", while "--re" gives none, as it also begins "reflink" and
// "remove-destination".
std::optional<QString> longOption(const QString& word, const QStringList& names)
{
    const QString name = word.section(QLatin1Char('='), 0, 0).mid(2);
    // Without this an empty name, as in "--=x", would count as a prefix of every known name.
    if (name.isEmpty()) {
        return std::nullopt;
    }
    // An exact name has to win before prefixes are counted: sort's "version" also begins
    // "version-sort" and would seem ambiguous.
    if (names.contains(name)) {
        return name;
    }
    std::optional<QString> found;
    for (const QString& known : names) {
        if (!known.startsWith(name)) {
            continue;
        }
        if (found) {
            return std::nullopt; // ambiguous: the program refuses it, and so do we
        }
        found = known;
    }
    return found;
}

QList<Word> written(const QString& program, const QList<Word>& arguments)
{
    const auto known = programs().constFind(program);
    if (known == programs().constEnd()) {
        return {};
    }
    const Parsed parsed = parse(*known, arguments);
    // For sort and xsel this is the whole answer, as no branch below adds to it.
    QList<Word> files = parsed.writtenValues;
    if (program == QLatin1String("mv") || program == QLatin1String("touch") ||
        program == QLatin1String("mkdir")) {
        // The sources of mv count as well, since moving takes them away: "mv -t dir a b" gives
        // dir, a, b.
        files += parsed.operands;
    } else if (program == QLatin1String("cp") && parsed.writtenValues.isEmpty() &&
               parsed.operands.size() > 1) {
        // With -t the folder is already in the list and all operands are sources. Without it "cp a
        // b dir" gives dir, and a single operand has no destination.
        files.append(parsed.operands.last());
    } else if (program == QLatin1String("uniq") && parsed.operands.size() > 1) {
        // uniq takes its input first and its output second, so a lone operand is only read.
        files.append(parsed.operands.at(1));
    }
    return files;
}

// Refused letters are among the short options, as parseShort() records a letter before testing it;
// refused long options are not, as parseLong() returns first.
Given given(const QString& program, const QList<Word>& arguments)
{
    const auto known = programs().constFind(program);
    if (known == programs().constEnd()) {
        return {};
    }
    const Parsed parsed = parse(*known, arguments);
    return {parsed.shortSeen, parsed.longSeen};
}

QStringList refusedOptions(const QString& program, const QList<Word>& arguments)
{
    const auto known = programs().constFind(program);
    if (known == programs().constEnd()) {
        return {};
    }
    const Parsed parsed = parse(*known, arguments);
    QStringList refused = parsed.refused;
    // This rule weighs several options together, which a table entry cannot express, so it is
    // applied after parsing.
    if (program == QLatin1String("cp")) {
        refuseCopiedLinks(parsed, refused);
    }
    return refused;
}

} // namespace ShellFileWrites
