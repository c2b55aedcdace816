#include "Core/DockVisibilityService.h"

#include "Platform/UserDefaults.h"

#include <QApplication>
#include <QWidget>

bool DockVisibilityService::isEnabled(const UserDefaults& defaults)
{
    return defaults.boolValue(QLatin1String(key), true);
}

void DockVisibilityService::setEnabled(UserDefaults& defaults, bool enabled)
{
    defaults.setValue(QLatin1String(key), enabled);
    apply(enabled);
}

void DockVisibilityService::applyCurrent(const UserDefaults& defaults)
{
    apply(isEnabled(defaults));
}

void DockVisibilityService::apply(bool enabled)
{
    // The taskbar lists ordinary top-level windows; a tool window is skipped by taskbars and
    // window switchers on X11. Changing the flags re-creates the native window, so a visible
    // window is shown again.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() != QLatin1String(mainWindowName)) {
            continue;
        }
        const bool wasVisible = window->isVisible();
        window->setWindowFlag(Qt::Tool, !enabled);
        if (wasVisible) {
            window->show();
        }
    }
}
