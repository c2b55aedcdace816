#pragma once

#include "Services/DesktopTool/DesktopToolSnapshot.h"
#include "Services/UIActuation/UIActuator.h"
#include "Services/UIActuation/UIOutsideTool.h"

#include <QObject>
#include <QPointF>

#include <chrono>
#include <functional>

class DesktopToolRunner;

// The outside desktop tool as the UI actuator's back end.
//
// Observing: one snapshot of the application ("snapshot --app <name> --compact --include-bounds
// --max-depth 24", once more after bringing the application to the front when the tool finds no
// window), rendered as the numbered text the assistant reads with the window and menu titles read
// natively, every line masked; the numbered elements replace the element table; then the annotated
// picture of the same window, which records how picture pixels map to the screen.
//
// Acting: a click at a point of the last picture ("image_x", "image_y"), and the actions on an
// element of the table ("el" or "element"): through the tool by the element's reference, or at
// the centre of its frame (the tool's pointer, else the native path) when the element has no
// reference, the action needs the pointer, or the tool refuses but says a repeat is safe. Anything
// else is left to the native path. Keys and clicks go to the window of the observed application
// that holds the keyboard once the action brought it to the front (the actuator's own front check,
// through UINativeActions): the tool's headed commands, its typing, its Return and the pointer
// clicks run only while that window still holds it and no stop came, and answer NOT_FRONT with
// what was typed, as the native typing does, when another window (of another application or the
// same one) took it, or another client holds the keyboard's or the pointer's grab. Lives on the
// main thread.
class AgentDesktopBackend : public QObject, public UIOutsideTool
{
    Q_OBJECT

public:
    using Mask = std::function<QString(const QString&)>;

    struct Options
    {
        std::chrono::milliseconds retryWait{700};
    };

    // `pictureFolder`: a private folder for the tool's window pictures (made 0700 when needed);
    // `observeFolder`: where the last annotated picture is copied, only when the folder exists.
    AgentDesktopBackend(DesktopToolRunner& runner, Mask mask, QString pictureFolder, QString observeFolder,
                        Options options, QObject* parent = nullptr);

    bool isEnabled() const override;
    QCoro::Task<std::optional<UIObservation>> observe(qint64 pid, QString app,
                                                      UINativeActions& native) override;
    QCoro::Task<std::optional<UIActionResult>> run(QString name, QJsonObject params,
                                                   UINativeActions& native) override;
    void forgetElements() override { m_elements.clear(); }

    const DesktopToolElements& elements() const { return m_elements; }
    QPointF imageOrigin() const { return m_imageOrigin; }
    // Screen pixels per picture pixel of the last picture; 0 while there is none.
    double imageScale() const { return m_imageScale; }

    // The annotated picture of the window as base64 JPEG; nothing without a window or a picture.
    QCoro::Task<std::optional<QString>> screenshot(QString app, std::optional<QRectF> window);

private:
    struct Acted
    {
        UIActionResult result;
        bool byTool = false; // the tool's own command did it, not the repeat at the element's centre
    };

    QCoro::Task<UIActionResult> elementAction(QString name, QJsonObject params, DesktopToolElement element,
                                              UINativeActions& native);
    QCoro::Task<Acted> act(QStringList arguments, QString name, QJsonObject params,
                           DesktopToolElement element, UINativeActions& native);
    QCoro::Task<UIActionResult> physical(QString name, QJsonObject params, DesktopToolElement element,
                                         UINativeActions& native);
    QCoro::Task<UIActionResult> mouseClick(QPointF at, QJsonObject params, UINativeActions& native);
    QCoro::Task<UIActionResult> readText(DesktopToolElement element);
    // Nothing when the action's next key or click may go: the road to its window taken at the first
    // of them lets it (InputRoad: the window holds the keyboard still, no other client holds what
    // the step `needs`, no stop); else the answer, `notFront` for a refusal.
    QCoro::Task<std::optional<UIActionResult>> blocked(UINativeActions& native, UIActionResult notFront,
                                                       InputRoad::Needs needs);
    QString pictureFile() const;

    DesktopToolRunner& m_runner;
    Mask m_mask;
    QString m_pictureFolder;
    QString m_observeFolder;
    Options m_options;
    DesktopToolElements m_elements;
    QPointF m_imageOrigin;
    double m_imageScale = 0;
    // The road to the window the action that runs now sends its keys and clicks to.
    std::optional<InputRoad> m_road;
};
