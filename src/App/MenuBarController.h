#pragma once

#include <QMenu>
#include <QObject>

class AppDelegate;
class TrayIcon;

// The tray item: the application's icon; a left click opens the main window, the context menu
// offers "Открыть Kestro" and "Завершить". Main thread only.
class MenuBarController : public QObject
{
    Q_OBJECT

public:
    MenuBarController(TrayIcon& tray, AppDelegate& delegate, QObject* parent = nullptr);
    ~MenuBarController() override;

    QMenu& menu() { return m_menu; }

private:
    TrayIcon& m_tray;
    AppDelegate& m_delegate;
    QMenu m_menu;
};
