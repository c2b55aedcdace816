#include "Services/Overlay/SpeechErrorMapper.h"

OverlayError SpeechErrorMapper::map(const QString& message)
{
    // Case-sensitive on purpose: the service's sentences use these words in lower case, and a
    // capitalised word belongs to some other message.
    if (message.contains(QStringLiteral("доступа к микрофону"))) {
        return OverlayError::microphonePermission();
    }
    if (message.contains(QStringLiteral("подключения")) || message.contains(QStringLiteral("соединения"))) {
        return OverlayError::connection(message);
    }
    return OverlayError::generic(message);
}
