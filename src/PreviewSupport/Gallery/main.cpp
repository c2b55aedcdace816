/*
 * Starts the gallery either as a window or as a batch run that writes pictures and exits. The
 * platform is settled first, then the application and its styles, then the options, and only after
 * that are controls built. A batch run never enters the main event loop; ScreenshotWriter
 * processes events itself.
 */
#include "GalleryCatalog.h"
#include "GalleryWindow.h"
#include "ScreenshotWriter.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSAccessibility.h"
#include "Shared/Styles/Controls/DSControlStyle.h"
#include "Shared/Styles/DSReduceMotion.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

#include <cstdio>

namespace {

// Looks through the raw arguments because Qt picks its platform while QApplication is being
// constructed, and the parser below runs only after that.
bool wantsScreenshots(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--screenshots") == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Screenshots are taken offscreen, with no display needed.
    if (wantsScreenshots(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Reached only when the variable is unset or empty, so a platform chosen by the caller is
        // kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("kestro-gallery"));
    KSFont::install();
    DSAccessibility::install();
    DSControlStyle::install();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Every shared control of Kestro in its states."));
    parser.addHelpOption();
    const QCommandLineOption screenshots(QStringLiteral("screenshots"),
                                         QStringLiteral("Write one PNG per control and state into <dir>."),
                                         QStringLiteral("dir"));
    const QCommandLineOption reduceMotion(QStringLiteral("reduce-motion"),
                                          QStringLiteral("Show the controls as with reduced motion."));
    parser.addOption(screenshots);
    parser.addOption(reduceMotion);
    // Ends the program itself for --help or an unknown option, so the code below sees valid
    // options.
    parser.process(app);

    if (parser.isSet(reduceMotion)) {
        // Set before the first control is built, so both modes start with it.
        DSReduceMotion::instance().setOverride(true);
    }
    if (parser.isSet(screenshots)) {
        const QDir directory(parser.value(screenshots));
        if (!QDir().mkpath(directory.absolutePath())) {
            std::fprintf(stderr, "kestro-gallery: cannot create %s\n", qPrintable(directory.absolutePath()));
            return 2;
        }
        QStringList failures;
        const int written = ScreenshotWriter(directory).writeAll(GalleryCatalog::entries(), &failures);
        std::printf("kestro-gallery: wrote %d screenshots to %s\n", written,
                    qPrintable(directory.absolutePath()));
        for (const QString& failure : failures) {
            std::fprintf(stderr, "kestro-gallery: could not write %s\n", qPrintable(failure));
        }
        // The exit code tells a script the outcome: 0 when every picture was written, 1 when some
        // failed, 2 above when the folder could not be made.
        return failures.isEmpty() ? 0 : 1;
    }
    GalleryWindow window;
    window.show();
    return QApplication::exec();
}
