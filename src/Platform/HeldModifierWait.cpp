/*
 * Polls a callback until it stops answering Held or the ceiling passes, suspending between looks
 * instead of blocking the thread. The last answer is returned even if it is still Held, so the
 * caller must check it.
 */
#include "Platform/HeldModifierWait.h"

#include "Core/Base/LogCategory.h"
#include "Core/Base/PauseFor.h"

KESTRO_LOGGING_CATEGORY(lcHeldModifiers, "HeldModifiers")

namespace {

// How often a wait looks at the user's keys again.
constexpr std::chrono::milliseconds kLook{20};

} // namespace

namespace HeldModifierWait {

QCoro::Task<HeldModifiers> untilUp(std::function<HeldModifiers()> look, std::chrono::milliseconds ceiling)
{
    HeldModifiers seen = look();
    if (seen != HeldModifiers::Held) {
        co_return seen;
    }
    qCInfo(lcHeldModifiers) << "The user holds modifier keys: the keys wait until they are up";
    const auto until = std::chrono::steady_clock::now() + ceiling;
    // Unknown ends the wait just as None does. With a ceiling of 2000 ms and pauses of 20 ms there
    // are at most about 100 further looks.
    while (seen == HeldModifiers::Held && std::chrono::steady_clock::now() < until) {
        co_await pauseFor(kLook);
        seen = look();
    }
    if (seen == HeldModifiers::Held) {
        qCWarning(lcHeldModifiers) << "The user still holds modifier keys after"
                                   << std::chrono::duration_cast<std::chrono::milliseconds>(ceiling).count()
                                   << "ms: the keys go with them";
    }
    co_return seen;
}

} // namespace HeldModifierWait
