/*
 * Queues the key events about to be synthesised so that the observer can claim each record once.
 * record() and take() drop expired entries first, and one mutex guards the queue.
 */
#include "Platform/SyntheticKeyLedger.h"

#include <algorithm>

void SyntheticKeyLedger::record(quint16 keyCode, bool pressed)
{
    const auto now = std::chrono::steady_clock::now();
    const std::lock_guard lock(m_mutex);
    forgetExpired(now);
    m_entries.push_back({keyCode, pressed, now});
}

bool SyntheticKeyLedger::take(quint16 keyCode, bool pressed)
{
    const std::lock_guard lock(m_mutex);
    forgetExpired(std::chrono::steady_clock::now());
    // The search runs from the front, so with two recorded presses of one key a call removes only
    // the earlier.
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& entry) {
        return entry.keyCode == keyCode && entry.pressed == pressed;
    });
    if (found == m_entries.end()) {
        return false;
    }
    m_entries.erase(found);
    return true;
}

void SyntheticKeyLedger::forgetAll()
{
    const std::lock_guard lock(m_mutex);
    m_entries.clear();
}

// Expects the caller to hold m_mutex; locking it again here would deadlock.
void SyntheticKeyLedger::forgetExpired(std::chrono::steady_clock::time_point now)
{
    while (!m_entries.empty() && now - m_entries.front().recordedAt > kLifetime) {
        m_entries.pop_front();
    }
}
