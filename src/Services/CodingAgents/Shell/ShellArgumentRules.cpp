#include "Services/CodingAgents/Shell/ShellArgumentRules.h"

#include "Services/CodingAgents/Shell/ShellFileWrites.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <functional>

using ShellCommandParser::Word;

namespace ShellArgumentRules {

namespace {

using Refuse = std::function<void(const QString&)>;

QSet<QString> set(const char* list)
{
    const QStringList words = QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {words.begin(), words.end()};
}

void find(const QList<Word>& arguments, const Refuse& refuse)
{
    static const QSet<QString> actions =
        set("-exec -execdir -ok -okdir -delete -fprint -fprint0 -fprintf -fls");
    for (const Word& argument : arguments) {
        if (actions.contains(argument.text)) {
            refuse(argument.text);
        }
    }
}

void printf(const QList<Word>& arguments, const Refuse& refuse)
{
    if (!arguments.isEmpty() && arguments.first().text.startsWith(QLatin1String("-v"))) {
        refuse(QStringLiteral("-v"));
    }
}

// -v and -R look a variable up by a name that may carry an array subscript, which the shell
// evaluates (running any substitution in it); [['s arithmetic comparisons evaluate their operands.
void test(const QString& program, const QList<Word>& arguments, const Refuse& refuse)
{
    static const QSet<QString> lookups = set("-v -R");
    static const QSet<QString> arithmetic = set("-eq -ne -lt -le -gt -ge");
    for (const Word& argument : arguments) {
        if (lookups.contains(argument.text) ||
            (program == QLatin1String("[[") && arithmetic.contains(argument.text))) {
            refuse(argument.text);
        }
    }
}

// An option with which xdotool's type types out a file, in every spelling its getopt_long_only
// takes: "--file", "-file" and any prefix ("--fi", "-f"), joined to its value or not, and -f among
// clustered short options, up to the first that takes a value.
bool readsTypedFile(const QString& word)
{
    if (!word.startsWith(QLatin1Char('-'))) {
        return false;
    }
    const QString name =
        word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1).section(QLatin1Char('='), 0, 0);
    if (!name.isEmpty() && QStringLiteral("file").startsWith(name)) {
        return true;
    }
    if (word.startsWith(QLatin1String("--"))) {
        return false;
    }
    static const QString withValue = QStringLiteral("wdtaf");
    for (const QChar option : QStringView(word).mid(1)) {
        if (withValue.contains(option)) {
            return option == QLatin1Char('f');
        }
    }
    return false;
}

// xdotool runs a script file (or standard input for "-") named first instead of a command, takes
// its commands in any case, and "exec" runs a program; after "type", its --file types out a file.
void xdotool(const QList<Word>& arguments, const Refuse& refuse)
{
    static const QSet<QString> commands = set(
        "getactivewindow getwindowfocus getwindowname getwindowclassname getwindowpid getwindowgeometry "
        "getdisplaygeometry search selectwindow help version behave behave_screen_edge click "
        "getmouselocation key keydown keyup mousedown mousemove mousemove_relative mouseup set_window type "
        "windowactivate windowfocus windowkill windowclose windowquit windowmap windowminimize windowmove "
        "windowraise windowreparent windowsize windowstate windowunmap set_num_desktops get_num_desktops "
        "set_desktop get_desktop set_desktop_for_window get_desktop_for_window get_desktop_viewport "
        "set_desktop_viewport sleep");
    if (arguments.isEmpty() || !commands.contains(arguments.first().text)) {
        refuse(arguments.isEmpty() ? QStringLiteral("-") : arguments.first().text);
    }
    bool typing = false;
    for (const Word& argument : arguments) {
        const QString& text = argument.text;
        if (text.compare(QLatin1String("exec"), Qt::CaseInsensitive) == 0 ||
            (typing && readsTypedFile(text))) {
            refuse(text);
        }
        typing = typing || text.compare(QLatin1String("type"), Qt::CaseInsensitive) == 0;
    }
}

// The editor opening files and folders: its window options only, and no first operand that could
// be read as a subcommand (tunnel, serve-web, ...): a path holds a "/" or a ".".
void editor(const QList<Word>& arguments, const Refuse& refuse)
{
    static const QSet<QString> options =
        set("-n --new-window -r --reuse-window -g --goto -d --diff -m --merge -w --wait -a --add - -h --help "
            "-v --version");
    bool operands = false;
    bool first = true;
    for (const Word& argument : arguments) {
        const QString& text = argument.text;
        if (!operands && text == QLatin1String("--")) {
            operands = true;
            continue;
        }
        if (!operands && text.startsWith(QLatin1Char('-'))) {
            if (!options.contains(text)) {
                refuse(text.section(QLatin1Char('='), 0, 0));
            }
            continue;
        }
        if (first && !text.contains(QLatin1Char('/')) && !text.contains(QLatin1Char('.'))) {
            refuse(text);
        }
        first = false;
    }
}

bool isDesktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return false;
    }
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        return line.startsWith("[Desktop Entry]") || line.startsWith("[KDE Desktop Entry]");
    }
    return false;
}

// A file xdg-open would start rather than show: a desktop entry by its name, in any case, or by
// its content (the desktop sniffs files without a known extension), or a program. A relative path
// is read from wherever the shell stands, which cannot be known here.
bool launchesSomething(const QString& path)
{
    if (!QDir::isAbsolutePath(path)) {
        return true;
    }
    if (path.endsWith(QLatin1String(".desktop"), Qt::CaseInsensitive)) {
        return true;
    }
    const QFileInfo info(path);
    if (info.isFile() && info.isExecutable()) {
        return true;
    }
    return isDesktopEntry(path);
}

// xdg-open reads a word that starts with a scheme as an address, a file:// one as its decoded path
// (query and fragment dropped); it may open only addresses of the web and mail and local files.
void xdgOpen(const QList<Word>& arguments, const Refuse& refuse)
{
    static const QSet<QString> addresses = set("http https mailto");
    static const QRegularExpression schemed(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):"));
    for (const Word& argument : arguments) {
        const QString& text = argument.text;
        const QRegularExpressionMatch match = schemed.match(text);
        const QString scheme = match.hasMatch() ? match.captured(1).toLower() : QString();
        if (text.startsWith(QLatin1Char('-'))) {
            refuse(text);
        } else if (scheme.isEmpty()) {
            if (launchesSomething(text)) {
                refuse(text);
            }
        } else if (scheme == QLatin1String("file")) {
            const QUrl url(text);
            const bool local = url.host().isEmpty() || url.host() == QLatin1String("localhost");
            if (!local || launchesSomething(url.path(QUrl::FullyDecoded))) {
                refuse(text);
            }
        } else if (!addresses.contains(scheme)) {
            refuse(text);
        }
    }
}

// xclip's words as it reads them: each option (abbreviated to a unique prefix) with its full name,
// its values passed over; every other word it reads as a file, with none.
struct XclipWord
{
    QString text;
    std::optional<QString> option;
};

QList<XclipWord> xclipWords(const QList<Word>& arguments)
{
    static const QStringList withValue{QStringLiteral("selection"), QStringLiteral("display"),
                                       QStringLiteral("loops"), QStringLiteral("target")};
    static const QStringList names =
        withValue +
        QStringList{QStringLiteral("in"),       QStringLiteral("out"),    QStringLiteral("filter"),
                    QStringLiteral("rmlastnl"), QStringLiteral("silent"), QStringLiteral("quiet"),
                    QStringLiteral("verbose"),  QStringLiteral("noutf8"), QStringLiteral("sensitive"),
                    QStringLiteral("help"),     QStringLiteral("version")};
    QList<XclipWord> words;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& text = arguments.at(i).text;
        const std::optional<QString> option =
            text.startsWith(QLatin1Char('-')) ? ShellFileWrites::longOption(QLatin1Char('-') + text, names)
                                              : std::nullopt;
        words.append({text, option});
        if (option && withValue.contains(*option)) {
            ++i;
        }
    }
    return words;
}

void xclip(const QList<Word>& arguments, const Refuse& refuse)
{
    for (const XclipWord& word : xclipWords(arguments)) {
        if (!word.option) {
            refuse(word.text);
        }
    }
}

} // namespace

bool readsStandardInput(const QString& program, const QList<Word>& arguments)
{
    if (program == QLatin1String("xclip")) {
        const QList<XclipWord> words = xclipWords(arguments);
        const auto given = [&](const char* name) {
            return std::any_of(words.begin(), words.end(),
                               [name](const XclipWord& word) { return word.option == QLatin1String(name); });
        };
        return given("in") || given("filter") || !(given("out") || given("help") || given("version"));
    }
    if (program != QLatin1String("xsel")) {
        return false;
    }
    const ShellFileWrites::Given given = ShellFileWrites::given(program, arguments);
    const auto has = [&](char letter, const char* name) {
        return given.shortOptions.contains(QLatin1Char(letter)) ||
               given.longOptions.contains(QString::fromLatin1(name));
    };
    if (has('i', "input") || has('a', "append") || has('f', "follow")) {
        return true;
    }
    return !(has('o', "output") || has('c', "clear") || has('d', "delete") || has('x', "exchange") ||
             has('k', "keep") || has('h', "help") || given.longOptions.contains(QStringLiteral("version")));
}

bool checksArguments(const QString& program)
{
    static const QSet<QString> programs =
        set("find sort xdotool printf xdg-open cp mv touch mkdir uniq xsel xclip code cursor test [ [[");
    return programs.contains(program);
}

QStringList refusals(const QString& program, const QList<Word>& arguments)
{
    QStringList found;
    const Refuse refuse = [&](const QString& what) {
        const QString refusal = program + QLatin1Char(' ') + what;
        if (!found.contains(refusal)) {
            found.append(refusal);
        }
    };
    if (!checksArguments(program)) {
        return found;
    }
    // Inside [[ … ]] the shell splits no expanded word into an operator.
    for (const Word& argument : arguments) {
        if (argument.dynamic && program != QLatin1String("[[")) {
            refuse(argument.text);
        }
    }
    for (const QString& option : ShellFileWrites::refusedOptions(program, arguments)) {
        refuse(option);
    }
    if (program == QLatin1String("find")) {
        find(arguments, refuse);
    } else if (program == QLatin1String("printf")) {
        printf(arguments, refuse);
    } else if (program == QLatin1String("test") || program == QLatin1String("[") ||
               program == QLatin1String("[[")) {
        test(program, arguments, refuse);
    } else if (program == QLatin1String("xdotool")) {
        xdotool(arguments, refuse);
    } else if (program == QLatin1String("code") || program == QLatin1String("cursor")) {
        editor(arguments, refuse);
    } else if (program == QLatin1String("xdg-open")) {
        xdgOpen(arguments, refuse);
    } else if (program == QLatin1String("xclip")) {
        xclip(arguments, refuse);
    }
    return found;
}

} // namespace ShellArgumentRules
