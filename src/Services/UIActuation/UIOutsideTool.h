#pragma once

#include "Services/UIActuation/UIAppFront.h"
#include "Services/UIActuation/UIObservation.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

struct UIActionResult;

// What the actuator does by itself, offered to an outside tool that observes or acts in its
// place. The tool is called while the actuator holds its turn, so these never wait for one.
class UINativeActions
{
public:
    virtual ~UINativeActions() = default;
    // One action the native way; element numbers under "el" are those of the native observation,
    // so a caller that means a screen point passes "x" and "y" without them.
    virtual QCoro::Task<UIActionResult> runNative(QString name, QJsonObject params) = 0;
    // Brings the application of the last observation to the front and answers its window that
    // then holds the keyboard (UIAppFront::takeFront); nothing when it cannot.
    virtual QCoro::Task<std::optional<UIAppFront::Front>> takeObservedFront() = 0;
    // The road of the action's keys and clicks into that window, with the action's stop
    // (UIAppFront::road).
    virtual InputRoad road(const UIAppFront::Front& front) = 0;
    // Whether the action that runs now was stopped.
    virtual bool stopped() const = 0;
    virtual QCoro::Task<bool> bringAppToFront(qint64 pid) = 0;
    // The titles of the application's top-level windows, in stacking order.
    virtual QStringList windowTitles(qint64 pid) = 0;
    // The entries of the application's menu bar.
    virtual QCoro::Task<QStringList> menuTitles(qint64 pid) = 0;
    // The visible cells of the tables in the application's active window, at most `limit`.
    virtual QCoro::Task<QList<UITableCell>> tableCells(qint64 pid, int limit) = 0;
};

// A program outside the application that observes and acts instead of the accessibility path
// while it is enabled. The actuator asks it first; nothing from it means the native path goes on.
class UIOutsideTool
{
public:
    virtual ~UIOutsideTool() = default;
    // Read before every observation and action, so a change takes effect at the next one.
    virtual bool isEnabled() const = 0;
    virtual QCoro::Task<std::optional<UIObservation>> observe(qint64 pid, QString app,
                                                              UINativeActions& native) = 0;
    virtual QCoro::Task<std::optional<UIActionResult>> run(QString name, QJsonObject params,
                                                           UINativeActions& native) = 0;
    // Drops the tool's element numbers; called whenever the actuator observes natively.
    virtual void forgetElements() = 0;
};
