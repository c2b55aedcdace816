/*
 * Maps action names to the operations that carry them out, in one constant array. The name list,
 * the lookup, the run and the settle question all read that array, so an action added there is
 * advertised, found and run without another change. Running an action finds its row and calls the
 * row's function with references to the three action classes and the parameters.
 */
#include "Services/UIActuation/UIActionTable.h"

#include "Services/UIActuation/UIAppActions.h"
#include "Services/UIActuation/UIElementActions.h"
#include "Services/UIActuation/UIInputActions.h"

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

using Hands = UIActionHands;

// Whether the screen is given its moment before the observation after the action.
constexpr bool kSettles = true;
// Rows with this value are observed at once after the action, without the pause.
constexpr bool kChangesNothing = false;

// The lambdas capture nothing, because a row stores a plain function pointer; what they need comes
// in through the arguments. quit_app and list_windows are written as coroutines with co_return
// since their operations return a finished result instead of a task, while the other rows pass on
// the task they get. The order of rows is the order in which names() lists them.
constexpr std::array kKinds = {
    UIActionKind{"press"_L1, [](Hands h, QJsonObject p) { return h.elements.press(std::move(p)); }, kSettles},
    UIActionKind{"set_value"_L1, [](Hands h, QJsonObject p) { return h.elements.setValue(std::move(p)); },
                 kSettles},
    UIActionKind{"focus"_L1, [](Hands h, QJsonObject p) { return h.elements.focus(std::move(p)); }, kSettles},
    UIActionKind{"show_menu"_L1, [](Hands h, QJsonObject p) { return h.elements.showMenu(std::move(p)); },
                 kSettles},
    UIActionKind{"read_text"_L1, [](Hands h, QJsonObject p) { return h.elements.readText(std::move(p)); },
                 kChangesNothing},
    UIActionKind{"click"_L1, [](Hands h, QJsonObject p) { return h.inputs.click(std::move(p)); }, kSettles},
    UIActionKind{"drag"_L1, [](Hands h, QJsonObject p) { return h.inputs.drag(std::move(p)); }, kSettles},
    UIActionKind{"scroll"_L1, [](Hands h, QJsonObject p) { return h.inputs.scroll(std::move(p)); }, kSettles},
    UIActionKind{"hover"_L1, [](Hands h, QJsonObject p) { return h.inputs.hover(std::move(p)); }, kSettles},
    UIActionKind{"type_text"_L1, [](Hands h, QJsonObject p) { return h.inputs.typeText(std::move(p)); },
                 kSettles},
    UIActionKind{"press_keys"_L1, [](Hands h, QJsonObject p) { return h.inputs.pressKeys(std::move(p)); },
                 kSettles},
    UIActionKind{"select_menu"_L1, [](Hands h, QJsonObject p) { return h.apps.selectMenu(std::move(p)); },
                 kSettles},
    UIActionKind{"activate_app"_L1, [](Hands h, QJsonObject p) { return h.apps.activateApp(std::move(p)); },
                 kSettles},
    UIActionKind{"quit_app"_L1,
                 [](Hands h, QJsonObject p) -> QCoro::Task<UIActionResult> { co_return h.apps.quitApp(p); },
                 kSettles},
    UIActionKind{
        "list_windows"_L1,
        [](Hands h, QJsonObject p) -> QCoro::Task<UIActionResult> { co_return h.apps.listWindows(p); },
        kChangesNothing},
    UIActionKind{"focus_window"_L1, [](Hands h, QJsonObject p) { return h.apps.focusWindow(std::move(p)); },
                 kSettles},
    UIActionKind{"wait"_L1, [](Hands h, QJsonObject p) { return h.apps.wait(std::move(p)); },
                 kChangesNothing},
};

} // namespace

namespace UIActionTable {

std::span<const UIActionKind> kinds()
{
    return kKinds;
}

const QStringList& names()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid.
    static const QStringList names = [] {
        QStringList list;
        for (const UIActionKind& kind : kKinds) {
            list.append(kind.name);
        }
        return list;
    }();
    return names;
}

const UIActionKind* find(QStringView name)
{
    const auto found = std::find_if(kKinds.cbegin(), kKinds.cend(),
                                    [name](const UIActionKind& kind) { return kind.name == name; });
    // The pointer leads into the constant array, so callers may keep it and never free it.
    return found == kKinds.cend() ? nullptr : &*found;
}

// The name and parameters are taken by value, so the coroutine has its own copies while it is
// suspended.
QCoro::Task<UIActionResult> run(UIActionHands hands, QString name, QJsonObject params)
{
    const UIActionKind* kind = find(name);
    if (!kind) {
        co_return UIActionResult::failure(QStringLiteral("UNSUPPORTED"), QString());
    }
    co_return co_await kind->run(hands, std::move(params));
}

bool settles(QStringView name)
{
    const UIActionKind* kind = find(name);
    // An unknown name answers true, the cautious side: an observation may come later than needed,
    // but not too early.
    return !kind || kind->settles;
}

} // namespace UIActionTable
