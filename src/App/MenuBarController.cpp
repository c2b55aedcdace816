#include "App/MenuBarController.h"

#include "App/AppDelegate.h"
#include "Platform/TrayIcon.h"

#include <QApplication>

MenuBarController::MenuBarController(TrayIcon& tray, AppDelegate& delegate, QObject* parent)
    : QObject(parent), m_tray(tray), m_delegate(delegate)
{
    m_menu.addAction(QStringLiteral("Открыть Kestro"), this, [this] { m_delegate.openMainWindow(); });
    m_menu.addSeparator();
    m_menu.addAction(QStringLiteral("Завершить"), QKeySequence(QStringLiteral("Ctrl+Q")), qApp,
                     &QApplication::quit);

    m_tray.setIcon(QIcon(QStringLiteral(":/kestro/kestro.svg")));
    m_tray.setToolTip(QStringLiteral("Kestro"));
    m_tray.setContextMenu(&m_menu);
    connect(&m_tray, &TrayIcon::leftClicked, this, [this] { m_delegate.openMainWindow(); });
    m_tray.show();
}

MenuBarController::~MenuBarController()
{
    m_tray.setContextMenu(nullptr);
}
