#pragma once

#include "Platform/Accessibility.h"
#include "Platform/DesktopInput.h"
#include "Services/UIActuation/UIActionResult.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIObservation.h"

#include <QJsonObject>
#include <QObject>
#include <QPointF>

#include <QCoro/QCoroTask>

#include <optional>

class UIAppFront;

// The pointer and keyboard actions through synthetic input: click, drag, scroll, hover,
// type_text and press_keys. A point is a numbered element's centre or given coordinates.
// Lives on the main thread.
class UIInputActions : public QObject
{
    Q_OBJECT

public:
    UIInputActions(Accessibility& accessibility, DesktopInput& input, const UIElementRegistry& registry,
                   UIAppFront& front, UIActionTiming timing, QObject* parent = nullptr);

    // The actions of this kind, in the order they are advertised.
    static const QStringList& names();
    QCoro::Task<UIActionResult> run(QString name, QJsonObject params);
    // Ends the typing in progress before its next chunk: the rest of the text and its Return are
    // not typed.
    void stopTyping() { ++m_typingGeneration; }

private:
    QCoro::Task<UIActionResult> click(QJsonObject params);
    QCoro::Task<UIActionResult> drag(QJsonObject params);
    QCoro::Task<UIActionResult> scroll(QJsonObject params);
    QCoro::Task<UIActionResult> hover(QJsonObject params);
    QCoro::Task<UIActionResult> typeText(QJsonObject params);
    QCoro::Task<UIActionResult> pressKeys(QJsonObject params);
    // Types the text chunk by chunk, pausing between them without blocking; why it ended early when
    // it was stopped or the keyboard has no key for a character (it stops there), else empty.
    QCoro::Task<QString> type(QString text);
    // Waits while the user holds modifier keys the keys would arrive with (within a ceiling).
    QCoro::Task<> modifiersUp();

    // The element's screen point: "el" (its frame's centre), else at{x,y}, else x and y.
    std::optional<QPointF> point(const QJsonObject& params, const QString& elementKey, const QString& atKey);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    const UIElementRegistry& m_registry;
    UIAppFront& m_front;
    UIActionTiming m_timing;
    quint64 m_typingGeneration = 0;
};
