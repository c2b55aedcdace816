#include "App/KestroApp.h"
#include "Core/LogFile.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSAccessibility.h"
#include "Shared/Styles/Controls/DSControlStyle.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestro"));
    QApplication::setOrganizationName(QStringLiteral("Kestro"));
    QApplication::setApplicationVersion(QStringLiteral(KESTRO_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("io.kestro.Kestro"));
    QApplication::setQuitOnLastWindowClosed(false);
    LogFile::install(LogFile::folder());
    KSFont::install();
    DSAccessibility::install();
    DSControlStyle::install();

    KestroApp kestro;
    return kestro.run(KestroApp::urlsFromArguments(QApplication::arguments()));
}
