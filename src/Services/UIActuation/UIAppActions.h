#pragma once

#include "Platform/Accessibility.h"
#include "Platform/DesktopInput.h"
#include "Services/UIActuation/UIActionResult.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIAppFront.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>

#include <QCoro/QCoroTask>

// The actions on applications, windows and menus: select_menu, activate_app, quit_app,
// list_windows, focus_window, and wait. Never acts on this application's own windows.
// Lives on the main thread.
class UIAppActions : public QObject
{
    Q_OBJECT

public:
    UIAppActions(Accessibility& accessibility, DesktopInput& input, UIAppFront& front, UITextMask mask,
                 QObject* parent = nullptr);

    // The actions (UIActionTable names them).
    QCoro::Task<UIActionResult> selectMenu(QJsonObject params);
    QCoro::Task<UIActionResult> activateApp(QJsonObject params);
    UIActionResult quitApp(const QJsonObject& params);
    UIActionResult listWindows(const QJsonObject& params);
    QCoro::Task<UIActionResult> focusWindow(QJsonObject params);
    QCoro::Task<UIActionResult> wait(QJsonObject params);
    // The entries of the application's menu bar.
    QCoro::Task<QStringList> menuTitles(qint64 pid);

private:
    QList<UIAppFront::RunningApp> candidates(const QJsonObject& params);
    std::optional<UIAppFront::RunningApp> namedApp(const QJsonObject& params);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    UIAppFront& m_front;
    UITextMask m_mask;
};
