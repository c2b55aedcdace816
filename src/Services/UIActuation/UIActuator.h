#pragma once

#include "Platform/Accessibility.h"
#include "Platform/DesktopInput.h"
#include "Services/UIActuation/UIObservation.h"
#include "Services/UIActuation/UIOutsideTool.h"

#include <QJsonObject>
#include <QObject>
#include <QPromise>

#include <QCoro/QCoroTask>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>

// The answer to one UI action: ok, or an error code ("NO_ELEMENT", "BAD_ARGS", "NOT_FRONT",
// "NOT_FOUND", "FAILED", "UNSUPPORTED") with a short detail for the assistant, and data.
struct UIActionResult
{
    bool ok = false;
    QString error;
    QString detail;
    QJsonObject data;
    // The observation taken after the action (runAndObserve only).
    QJsonObject observation;

    static UIActionResult success(QString detail = {}, QJsonObject data = {});
    static UIActionResult failure(QString error, QString detail);
    QJsonObject toJson() const;
};

// Observes the application in front and acts in it over the accessibility bus and synthetic
// input. Observations and actions take turns: one runs at a time, in the order asked, so an
// element number always means the element of the observation it came from. Every call to another
// application runs on the accessibility layer's thread with a short time limit; the main thread
// only awaits. While an outside tool is set and enabled, it is asked first for every observation
// and action, inside the same turn; the native path runs when it gives nothing. Lives on the main
// thread.
class UIActuator : public QObject, private UINativeActions
{
    Q_OBJECT

public:
    using Mask = std::function<QString(const QString&)>;

    // The pauses of the action rhythm; tests shorten them.
    struct Timing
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
        std::chrono::milliseconds fullTreeSettle{500};
    };

    UIActuator(Accessibility& accessibility, DesktopInput& input, Mask mask, qint64 ownPid, Timing timing,
               QObject* parent = nullptr);

    // The actions this actuator answers, in the order they are advertised.
    static const QStringList& supported();
    static bool handles(const QString& name);

    // Reads the window of the application with this process (of the target application when 0)
    // and stores it as the observation element numbers refer to.
    QCoro::Task<UIObservation> observe(qint64 pid = 0);
    // Runs the action, pauses (except after wait, read_text and list_windows) and observes.
    QCoro::Task<UIActionResult> runAndObserve(QString name, QJsonObject params);
    // Runs the action alone.
    QCoro::Task<UIActionResult> run(QString name, QJsonObject params);
    // The raw dump of an application's window, for debugging (UITreeReader::rawTree). Enhanced,
    // the session's applications are first told that a screen reader reads them (which stays so)
    // and given half a second to build their full trees.
    QCoro::Task<QString> rawTree(qint64 pid, bool enhanced = false, int maxDepth = 14, int maxLines = 1500);
    void forgetElements() { m_registry.forget(); }
    // Set once by the composition root; the tool must outlive the actuator.
    void setOutsideTool(UIOutsideTool* tool) { m_tool = tool; }
    const UIElementRegistry& registry() const { return m_registry; }

private:
    class Turn;

    QCoro::Task<std::shared_ptr<Turn>> takeTurn();
    void endTurn();
    QCoro::Task<UIObservation> observeInTurn(qint64 pid);
    QCoro::Task<UIActionResult> runInTurn(QString name, QJsonObject params);
    QCoro::Task<UIActionResult> runNative(QString name, QJsonObject params) override;
    QCoro::Task<bool> bringObservedAppToFront() override;
    QCoro::Task<bool> bringAppToFront(qint64 pid) override;
    QStringList windowTitles(qint64 pid) override;
    QCoro::Task<QStringList> menuTitles(qint64 pid) override;
    QCoro::Task<QList<UITableCell>> tableCells(qint64 pid, int limit) override;
    QCoro::Task<UIObservation> readOnce(qint64 pid, QString app);

    QCoro::Task<UIActionResult> elementAction(QString name, QJsonObject params);
    QCoro::Task<UIActionResult> setValue(QJsonObject params);
    QCoro::Task<UIActionResult> focus(QJsonObject params);
    QCoro::Task<UIActionResult> readText(QJsonObject params);
    QCoro::Task<UIActionResult> click(QJsonObject params);
    QCoro::Task<UIActionResult> drag(QJsonObject params);
    QCoro::Task<UIActionResult> scroll(QJsonObject params);
    QCoro::Task<UIActionResult> hover(QJsonObject params);
    QCoro::Task<UIActionResult> typeText(QJsonObject params);
    QCoro::Task<UIActionResult> pressKeys(QJsonObject params);
    QCoro::Task<UIActionResult> selectMenu(QJsonObject params);
    QCoro::Task<UIActionResult> activateApp(QJsonObject params);
    UIActionResult quitApp(const QJsonObject& params);
    UIActionResult listWindows();
    QCoro::Task<UIActionResult> focusWindow(QJsonObject params);
    QCoro::Task<UIActionResult> wait(QJsonObject params);

    // The element's screen point: "el" (its frame's centre), else at{x,y}, else x and y.
    std::optional<QPoint> point(const QJsonObject& params, const QString& elementKey, const QString& atKey);
    std::optional<UIElementRef> element(const QJsonObject& params);
    qint64 targetApplication();
    qint64 observedApp();
    QString appName(qint64 pid);
    // Activates a window of the process and waits until it is in front.
    QCoro::Task<bool> bringToFront(qint64 pid, unsigned long window = 0);
    QCoro::Task<void> clickAt(QPoint at, DesktopInput::Button button, int count);

    Accessibility& m_accessibility;
    DesktopInput& m_input;
    Mask m_mask;
    qint64 m_ownPid;
    Timing m_timing;
    UIElementRegistry m_registry;
    UIOutsideTool* m_tool = nullptr;
    bool m_busy = false;
    std::deque<std::shared_ptr<QPromise<void>>> m_waiting;
};
