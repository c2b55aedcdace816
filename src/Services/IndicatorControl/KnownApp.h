#pragma once

#include <QString>

// One well-known application the bubble settings offer, by the identifier whose desktop-file ids
// ApplicationIdentity knows.
struct KnownApp
{
    QString displayName;
    QString identifier;
    bool enabledByDefault = false;
};
