#pragma once

#include "Platform/Accessibility.h"
#include "Platform/DesktopInput.h"
#include "Services/UIActuation/UIActionResult.h"
#include "Services/UIActuation/UIActionSupport.h"
#include "Services/UIActuation/UIAppActions.h"
#include "Services/UIActuation/UIAppFront.h"
#include "Services/UIActuation/UIElementActions.h"
#include "Services/UIActuation/UIInputActions.h"
#include "Services/UIActuation/UIObservation.h"
#include "Services/UIActuation/UIOutsideTool.h"

#include <QJsonObject>
#include <QObject>
#include <QPromise>

#include <QCoro/QCoroTask>

#include <deque>
#include <memory>
#include <optional>

// Observes the application in front and acts in it over the accessibility bus and synthetic
// input. Observations and actions take turns: one runs at a time, in the order asked, so an
// element number always means the element of the observation it came from. Every call to another
// application runs on the accessibility layer's thread with a short time limit; the main thread
// only awaits. The actions themselves are done by the element, input and application action
// classes it owns. While an outside tool is set and enabled, it is asked first for every observation
// and action, inside the same turn; the native path runs when it gives nothing. Lives on the main
// thread.
class UIActuator : public QObject, private UINativeActions
{
    Q_OBJECT

public:
    using Mask = UITextMask;

    // The pauses of the action rhythm; tests shorten them.
    using Timing = UIActionTiming;

    // Keys and clicks go only while no other client holds the keyboard or pointer grab (`grabs`).
    UIActuator(Accessibility& accessibility, DesktopInput& input, InputGrabs& grabs, Mask mask, qint64 ownPid,
               Timing timing, QObject* parent = nullptr);

    // The actions this actuator answers, in the order they are advertised (UIActionTable).
    static const QStringList& supported();
    static bool handles(const QString& name);

    // Reads the window of the application with this process (of the target application when 0)
    // and stores it as the observation element numbers refer to.
    QCoro::Task<UIObservation> observe(qint64 pid = 0);
    // Runs the action, pauses (except after wait, read_text and list_windows) and observes, also
    // after a failed action; the observation message answers `replyTo` when given.
    QCoro::Task<UIActionResult> runAndObserve(QString name, QJsonObject params,
                                              std::optional<QString> replyTo = std::nullopt);
    // Runs the action alone.
    QCoro::Task<UIActionResult> run(QString name, QJsonObject params);
    // The raw dump of an application's window, for debugging (UIRawTreeDump). Enhanced,
    // the session's applications are first told that a screen reader reads them (which stays so)
    // and given half a second to build their full trees.
    QCoro::Task<QString> rawTree(qint64 pid, bool enhanced = false, int maxDepth = 14, int maxLines = 1500);
    // The voice layer stops: the action in progress types, presses and closes nothing more (a
    // typing ends between two chunks, without its Return), and the actions waiting for their turn
    // do not run.
    void stopInput() { m_stops.stop(); }
    // Set once by the composition root; the tool must outlive the actuator.
    void setOutsideTool(UIOutsideTool* tool) { m_tool = tool; }
    const UIElementRegistry& registry() const { return m_registry; }

private:
    class Turn;

    QCoro::Task<std::shared_ptr<Turn>> takeTurn();
    void endTurn();
    QCoro::Task<UIObservation> observeInTurn(qint64 pid);
    // Runs the action asked when the stops counted `asked`, unless a stop came since.
    QCoro::Task<UIActionResult> runInTurn(QString name, QJsonObject params, quint64 asked);
    QCoro::Task<UIActionResult> runNative(QString name, QJsonObject params) override;
    QCoro::Task<std::optional<UIAppFront::Front>> takeObservedFront() override;
    InputRoad road(const UIAppFront::Front& front) override;
    bool stopped() const override { return m_stops.stopped(); }
    QCoro::Task<bool> bringAppToFront(qint64 pid) override;
    QStringList windowTitles(qint64 pid) override;
    QCoro::Task<QStringList> menuTitles(qint64 pid) override;
    QCoro::Task<QList<UITableCell>> tableCells(qint64 pid, int limit) override;
    QCoro::Task<UIObservation> readOnce(qint64 pid, QString app);

    Accessibility& m_accessibility;
    Mask m_mask;
    Timing m_timing;
    UIActionStops m_stops;
    UIElementRegistry m_registry;
    UIAppFront m_front;
    UIElementActions m_elementActions;
    UIInputActions m_inputActions;
    UIAppActions m_appActions;
    UIOutsideTool* m_tool = nullptr;
    bool m_busy = false;
    std::deque<std::shared_ptr<QPromise<void>>> m_waiting;
};
