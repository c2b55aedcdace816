#pragma once

#include "Models/Commands/CommandRecord.h"

#include <QString>

// A row of the local cache's voice command table, keyed by the server's command id, so the
// command list is there before the server answers.
struct CachedVoiceCommand
{
    QString id;
    QString name;
    QString displayName;
    QString commandDescription;
    bool isActive = false;
    qint64 sortOrder = 0;

    static CachedVoiceCommand fromRecord(const CommandRecord& record);

    // Takes every field but the key from a record already matched to this row by id.
    void apply(const CommandRecord& record);

    CommandRecord toRecord() const;
};
