#pragma once

#include "Models/Integrations/CachedIntegration.h"
#include "Models/Integrations/IntegrationRow.h"

#include <QList>

class LocalStore;

// The integration table of the local cache: the last rows the integrations page built.
class IntegrationCache
{
public:
    explicit IntegrationCache(LocalStore& store) : m_store(store) {}

    // Every stored row, in no particular order; empty when the table cannot be read.
    QList<CachedIntegration> all() const;

    // Makes the table hold exactly one row per name of the list, with that row's values. Rows
    // keep their identity when their name stays; of two rows with one name the later one wins.
    void replaceCachedIntegrations(const QList<IntegrationRow>& rows);

private:
    LocalStore& m_store;
};
