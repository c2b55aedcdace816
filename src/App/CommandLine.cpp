#include "App/CommandLine.h"

namespace CommandLine {

namespace {

const auto kHelp =
    QStringLiteral("Usage: kestro [URL...]\n"
                   "Voice dictation, meetings and a spoken assistant, in the system tray.\n"
                   "\n"
                   "Started while Kestro already runs, it hands the kestro:// URLs (such as the sign-in's\n"
                   "return) to the running instance and exits.\n"
                   "\n"
                   "Options:\n"
                   "  -h, --help     show this help and exit\n"
                   "      --version  show the version and exit\n"
                   "Qt's own options (-platform, -display, ...) are accepted as well.\n"
                   "\n"
                   "See kestro(1).\n");

const auto kNoSession = QStringLiteral(
    "kestro: there is no graphical session to show Kestro in (%1).\n"
    "Kestro is a desktop application: start it from the desktop's applications menu, or from a\n"
    "terminal inside a desktop session.\n");

const auto kUnopenedDisplay = QStringLiteral(
    "kestro: the X display %1 cannot be opened: no X server answers there, or it lets this user in\n"
    "only with an authorisation this session does not hold (XAUTHORITY).\n"
    "Start Kestro from a terminal inside that display's desktop session, or name an open display\n"
    "with -display or DISPLAY.\n");

// The value given to a Qt option (-display :1 or --display :1), or nothing.
std::optional<QString> optionValue(const QStringList& arguments, const char* name)
{
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1Char('-') + QLatin1String(name) ||
            argument == QLatin1String("--") + QLatin1String(name)) {
            return arguments[i + 1];
        }
    }
    return std::nullopt;
}

bool choosesPlatform(const QStringList& arguments, const QProcessEnvironment& environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()) {
        return true;
    }
    // Qt's X11 platform takes the display from -display as it would from DISPLAY.
    for (const char* option : {"-platform", "--platform", "-display", "--display"}) {
        if (arguments.contains(QLatin1String(option))) {
            return true;
        }
    }
    return false;
}

} // namespace

std::optional<Answer> answerBeforeStart(const QStringList& arguments, const QProcessEnvironment& environment,
                                        const QString& version, const std::optional<QString>& missingSession)
{
    for (const QString& argument : arguments.mid(1)) {
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            return Answer{0, kHelp, false};
        }
        if (argument == QLatin1String("--version")) {
            return Answer{0, QStringLiteral("Kestro %1\n").arg(version), false};
        }
    }
    if (!missingSession || choosesPlatform(arguments, environment)) {
        return std::nullopt;
    }
    return Answer{1, kNoSession.arg(*missingSession), true, true};
}

std::optional<QString> x11Display(const QStringList& arguments, const QProcessEnvironment& environment)
{
    const QString platform =
        optionValue(arguments, "platform").value_or(environment.value(QStringLiteral("QT_QPA_PLATFORM")));
    // A list of platforms is tried in order, and a platform's own options follow a colon.
    if (!platform.isEmpty() &&
        platform.section(QLatin1Char(';'), 0, 0).section(QLatin1Char(':'), 0, 0) != QLatin1String("xcb")) {
        return std::nullopt;
    }
    const QString fromEnvironment = environment.value(QStringLiteral("DISPLAY"));
    if (platform.isEmpty() && fromEnvironment.isEmpty() &&
        !environment.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) {
        return std::nullopt;
    }
    const QString display = optionValue(arguments, "display").value_or(fromEnvironment);
    if (display.isEmpty()) {
        return std::nullopt;
    }
    return display;
}

Answer unopenedDisplay(const QString& display)
{
    return Answer{1, kUnopenedDisplay.arg(display), true, true};
}

QStringList fromArgv(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

} // namespace CommandLine
