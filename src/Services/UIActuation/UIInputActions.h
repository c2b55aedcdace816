#pragma once

#include "Platform/Accessibility.h"
#include "Platform/DesktopInput.h"
#include "Services/UIActuation/UIActionResult.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIAppFront.h"
#include "Services/UIActuation/UIObservation.h"

#include <QJsonObject>
#include <QObject>
#include <QPointF>

#include <QCoro/QCoroTask>

#include <optional>

// The pointer and keyboard actions through synthetic input: click, drag, scroll, hover,
// type_text and press_keys. A point is a numbered element's centre or given coordinates.
// Lives on the main thread.
class UIInputActions : public QObject
{
    Q_OBJECT

public:
    // With `stops`, an action that was stopped posts no more input.
    UIInputActions(Accessibility& accessibility, DesktopInput& input, const UIElementRegistry& registry,
                   UIAppFront& front, UIActionTiming timing, const UIActionStops* stops = nullptr,
                   QObject* parent = nullptr);

    // The actions (UIActionTable names them). The keys of type_text and press_keys and the clicks
    // go to the observed application only: it is brought to the front first, and the window that
    // then holds the keyboard is the target of the action's road (InputRoad), which checks it
    // before every chunk of the text, every combination, the Return and the click, and a drag's
    // window before each of its moves and its release; when it does not hold it (another
    // application's window or another of its own took it), another client holds the grab (a
    // popup menu), or the action was stopped, nothing more is typed, pressed or moved (a drag
    // still lets go of its button).
    QCoro::Task<UIActionResult> click(QJsonObject params);
    QCoro::Task<UIActionResult> drag(QJsonObject params);
    QCoro::Task<UIActionResult> scroll(QJsonObject params);
    QCoro::Task<UIActionResult> hover(QJsonObject params);
    QCoro::Task<UIActionResult> typeText(QJsonObject params);
    QCoro::Task<UIActionResult> pressKeys(QJsonObject params);

private:
    // The element's screen point: "el" (its frame's centre), else at{x,y}, else x and y.
    std::optional<QPointF> point(const QJsonObject& params, const QString& elementKey, const QString& atKey);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    const UIElementRegistry& m_registry;
    UIAppFront& m_front;
    UIActionTiming m_timing;
    const UIActionStops* m_stops;
};
