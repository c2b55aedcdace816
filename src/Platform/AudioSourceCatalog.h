#pragma once

#include "Core/Base/Result.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The sound server's microphones: the input sources a recording can be made from (monitors of
// outputs are not microphones and are left out) and which one is the default input.
class AudioSourceCatalog
{
public:
    struct Source
    {
        // The server's name of the source, what a recording is opened on.
        QByteArray name;
        // What the desktop's sound settings show for it.
        QString description;

        friend bool operator==(const Source&, const Source&) = default;
    };

    virtual ~AudioSourceCatalog() = default;

    // The input sources in the server's order. Errors are the system's own descriptions.
    virtual Result<QList<Source>, QString> inputSources() = 0;
    // The default input's name; empty when it cannot be read.
    virtual QByteArray defaultSourceName() = 0;
};
