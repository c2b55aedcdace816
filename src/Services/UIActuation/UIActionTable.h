#pragma once

#include "Services/UIActuation/UIActionResult.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <span>

class UIAppActions;
class UIElementActions;
class UIInputActions;

// The classes that carry the UI actions out, as the actuator owns them.
struct UIActionHands
{
    UIElementActions& elements;
    UIInputActions& inputs;
    UIAppActions& apps;
};

// One UI action the assistant may ask for: its name, the operation that does it, and whether the
// screen is given a moment to settle before the observation that follows it (not after wait,
// read_text and list_windows, which change nothing on it).
struct UIActionKind
{
    QLatin1StringView name;
    QCoro::Task<UIActionResult> (*run)(UIActionHands hands, QJsonObject params);
    bool settles;
};

// The one table of the UI actions, in the order they are advertised. Names are compared exactly
// and case-sensitively.
namespace UIActionTable {

std::span<const UIActionKind> kinds();
const QStringList& names();
// The row of the name; null for a name the table does not hold.
const UIActionKind* find(QStringView name);
// Runs the named action; UNSUPPORTED, with no detail, for a name the table does not hold.
QCoro::Task<UIActionResult> run(UIActionHands hands, QString name, QJsonObject params);
// Whether the observation after the named action waits for the screen to settle; a name the table
// does not hold waits too.
bool settles(QStringView name);

} // namespace UIActionTable
