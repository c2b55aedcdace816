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

bool choosesPlatform(const QStringList& arguments, const QProcessEnvironment& environment)
{
    if (!environment.value(QStringLiteral("QT_QPA_PLATFORM")).isEmpty()) {
        return true;
    }
    return arguments.contains(QStringLiteral("-platform")) ||
           arguments.contains(QStringLiteral("--platform"));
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
    return Answer{1, kNoSession.arg(*missingSession), true};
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
