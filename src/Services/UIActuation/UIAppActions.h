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
    // With `stops`, an action that was stopped brings no window forward after it and ends its wait
    // for one.
    UIAppActions(Accessibility& accessibility, DesktopInput& input, UIAppFront& front, UITextMask mask,
                 const UIActionStops* stops = nullptr, QObject* parent = nullptr);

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
    // Brings the window (one of the process's when 0) to the front: nothing once it is there,
    // else the answer of the action.
    QCoro::Task<std::optional<UIActionResult>> toFront(qint64 pid, unsigned long window = 0);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    UIAppFront& m_front;
    UITextMask m_mask;
    const UIActionStops* m_stops;
};
