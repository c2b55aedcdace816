/*
 * Converts between cache rows and server records; fromRecord() sets the key and leaves the rest to
 * apply(), so creating and updating a row copy the same fields.
 */
#include "Models/Commands/CachedVoiceCommand.h"

CachedVoiceCommand CachedVoiceCommand::fromRecord(const CommandRecord& record)
{
    CachedVoiceCommand row{record.id};
    row.apply(record);
    return row;
}

void CachedVoiceCommand::apply(const CommandRecord& record)
{
    name = record.name;
    displayName = record.display_name;
    commandDescription = record.description;
    isActive = record.is_active;
    sortOrder = record.sort_order;
}

CommandRecord CachedVoiceCommand::toRecord() const
{
    // Positional: the order must match CommandRecord's members, and swapped strings would still
    // compile.
    return CommandRecord{id, name, displayName, commandDescription, isActive, sortOrder};
}
