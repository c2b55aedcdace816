#pragma once

#include "Platform/Accessibility.h"
#include "Platform/DesktopInput.h"
#include "Services/UIActuation/UIActionResult.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIObservation.h"

#include <QJsonObject>
#include <QObject>

#include <QCoro/QCoroTask>

class UIAppFront;

// The actions on a numbered element of the stored observation: press, show_menu, set_value, focus
// and read_text. Each goes through the element's accessible interface and, where that refuses,
// falls back to a click at the element's centre. Lives on the main thread.
class UIElementActions : public QObject
{
    Q_OBJECT

public:
    // With `stops`, an action that was stopped moves no focus and clicks nothing after it.
    UIElementActions(Accessibility& accessibility, DesktopInput& input, const UIElementRegistry& registry,
                     UIAppFront& front, UITextMask mask, const UIActionStops* stops = nullptr,
                     QObject* parent = nullptr);

    // The actions, each on the element "el" (UIActionTable names them). A fallback click goes to
    // the window of the observed application that was in front when the click's wait began, and
    // only while that window still holds the keyboard.
    QCoro::Task<UIActionResult> press(QJsonObject params);
    QCoro::Task<UIActionResult> showMenu(QJsonObject params);
    QCoro::Task<UIActionResult> setValue(QJsonObject params);
    QCoro::Task<UIActionResult> focus(QJsonObject params);
    QCoro::Task<UIActionResult> readText(QJsonObject params);

private:
    // The element's own action: its press, or with `showMenu` its menu.
    QCoro::Task<UIActionResult> activate(QJsonObject params, bool showMenu);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    const UIElementRegistry& m_registry;
    UIAppFront& m_front;
    UITextMask m_mask;
    const UIActionStops* m_stops;
};
