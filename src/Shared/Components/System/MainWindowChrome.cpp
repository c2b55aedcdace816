/*
 * Decides which top-level widgets get the light look and sets it in two layers: the palette of the
 * whole application, then the background of the window itself. One window, all present windows or
 * the window gaining focus: the three ways in meet in apply(), where isEligible() filters.
 */
#include "Shared/Components/System/MainWindowChrome.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

bool MainWindowChrome::isEligible(const QWidget* window)
{
    // Null is refused here, so apply() can pass its argument on unchecked.
    if (!window || !window->isWindow()) {
        return false;
    }
    const Qt::WindowType type = window->windowType();
    // The exact type is compared because tools, popups and splash screens contain the Window bit
    // too.
    if (type != Qt::Window && type != Qt::Dialog) {
        return false;
    }
    const Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::FramelessWindowHint) || flags.testFlag(Qt::WindowStaysOnTopHint)) {
        return false;
    }
    return !window->objectName().startsWith(QLatin1String("kestro."));
}

QPalette MainWindowChrome::lightPalette()
{
    // A fixed light palette, whatever the desktop's colour scheme: the application is designed light.
    QPalette palette(QColor(0xFF, 0xFF, 0xFF), QColor(kBackground));
    palette.setColor(QPalette::WindowText, QColor(0x1C, 0x1A, 0x24));
    palette.setColor(QPalette::Text, QColor(0x1C, 0x1A, 0x24));
    palette.setColor(QPalette::ButtonText, QColor(0x1C, 0x1A, 0x24));
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Window, QColor(kBackground));
    return palette;
}

void MainWindowChrome::apply(QWidget* window)
{
    if (!isEligible(window)) {
        return;
    }
    const QPalette light = lightPalette();
    // Setting the application palette makes Qt notify its widgets, so it is skipped when the light
    // one is already in force.
    if (QApplication::palette() != light) {
        QApplication::setPalette(light);
    }
    // Starting from the window's own palette keeps its other colour roles.
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(kBackground));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void MainWindowChrome::applyToAllAppWindows()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        apply(window);
    }
}

void MainWindowChrome::applyOnActivation(QObject* context)
{
    QObject::connect(qApp, &QGuiApplication::focusWindowChanged, context, [](QWindow* focused) {
        // Null means that none of the application's windows has the focus. Past this check,
        // widgets without a native window, whose handle is null, cannot match.
        if (!focused) {
            return;
        }
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            if (window->windowHandle() == focused) {
                apply(window);
            }
        }
    });
}
