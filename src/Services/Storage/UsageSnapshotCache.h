#pragma once

#include "Models/Usage/CachedUsageSnapshot.h"
#include "Models/Usage/UsageSummary.h"

#include <optional>

class LocalStore;

// The one-row table of the local cache that keeps the last usage summary.
class UsageSnapshotCache
{
public:
    explicit UsageSnapshotCache(LocalStore& store) : m_store(store) {}

    std::optional<CachedUsageSnapshot> load() const;

    // Writes the summary's figures into the row, creating it when there is none. A summary
    // without days_until_reset keeps the stored value.
    void save(const UsageSummary& summary);

    // Removes the row, so the figures of an account that signed out show to nobody else.
    void remove();

private:
    LocalStore& m_store;
};
