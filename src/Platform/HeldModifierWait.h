#pragma once

#include "Platform/HeldModifiers.h"

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>

namespace HeldModifierWait {

// The longest keys wait for the user to let go of modifier keys.
constexpr std::chrono::milliseconds kCeiling{2000};

// Waits until `look` answers other than Held, or until `ceiling` has passed (said in the log), and
// answers what it saw last. Answers at once, without waiting, when nothing is held.
QCoro::Task<HeldModifiers> untilUp(std::function<HeldModifiers()> look,
                                   std::chrono::milliseconds ceiling = kCeiling);

} // namespace HeldModifierWait
