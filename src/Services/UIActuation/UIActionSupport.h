#pragma once

#include "Platform/Accessibility.h"
#include "Platform/DesktopInput.h"
#include "Services/InputRoad/InputRoad.h"
#include "Services/UIActuation/UIActionResult.h"
#include "Services/UIActuation/UIObservation.h"

#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// Masks secrets in texts that leave the actuator.
using UITextMask = std::function<QString(const QString&)>;

// The pauses of the action rhythm; tests shorten them.
struct UIActionTiming
{
    std::chrono::milliseconds afterAction{450};
    std::chrono::milliseconds reread{450};
    std::chrono::milliseconds frontPoll{40};
    int frontPolls = 25;
    std::chrono::milliseconds frontSettle{80};
    std::chrono::milliseconds dragHold{80};
    std::chrono::milliseconds dragStep{12};
    std::chrono::milliseconds scrollSettle{60};
    std::chrono::milliseconds betweenKeys{60};
    std::chrono::milliseconds afterChunk{8};
    std::chrono::milliseconds fullTreeSettle{500};
};

// The stops of the actuator's user (the voice layer switched off): an action asked before a stop
// types, presses and closes nothing after it, also one that was still waiting for its turn.
class UIActionStops
{
public:
    quint64 count() const { return m_count; }
    void stop() { ++m_count; }
    // The action that runs now was asked when the count was `asked`.
    void beginAction(quint64 asked) { m_asked = asked; }
    bool stopped() const { return m_asked != m_count; }

private:
    quint64 m_count = 0;
    quint64 m_asked = 0;
};

// What the action classes of the UI actuator share: time limits, messages and small steps.
namespace UIActionSupport {

// Each call into another application waits this long at most; a request that reads a whole
// window gets the reading's budget on top.
inline constexpr std::chrono::milliseconds kActionTimeLimit{1500};
inline constexpr std::chrono::milliseconds kReadTimeLimit{3500};

inline const QString kNoElement = QStringLiteral("нет элемента с таким номером — нужно новое наблюдение");
inline const QString kNotFront = QStringLiteral("не удалось вывести приложение вперёд");
inline const QString kStopped = QStringLiteral("ввод остановлен");
inline const QString kNoInput = QStringLiteral("синтетический ввод недоступен (нужен сеанс X11)");

// The error detail of a request that brought no answer.
QString axCode(AccessibilityFailure failure);
std::optional<QPoint> centre(const std::optional<QRect>& frame);
// The element under "el" in the stored observation; nothing when the number is unknown or was
// taken from another observation than the one stored (its id under "observation").
std::optional<UIElementRef> element(const UIElementRegistry& registry, const QJsonObject& params);
// Presses the element through its accessible action: the one named like `wanted`, else the first
// when `firstAsLast`. Runs on the accessibility layer's thread.
bool pressElement(AccessibleTree& tree, const AccessibleRef& element, const QStringList& wanted,
                  bool firstAsLast);
// Whether the action that runs now was stopped (never without `stops`), and its answer then.
bool stopped(const UIActionStops* stops);
UIActionResult stoppedResult();
// The answer of a step its road refused: the stop's, else the failure `code` with `detail`.
UIActionResult refusal(InputRoad::Result result, const QString& code, const QString& detail);
// The answers of a typing whose window lost the keyboard after `typed` characters: before its
// next characters, and before its Return.
UIActionResult leftFrontWhileTyping(qsizetype typed);
UIActionResult leftFrontBeforeReturn(qsizetype typed);

} // namespace UIActionSupport
