#include "Services/IndicatorControl/SpeechErrorMapper.h"

OverlayError SpeechErrorMapper::map(const SpeechError& error)
{
    using Kind = SpeechError::Kind;
    switch (error.kind) {
    case Kind::MicrophonePermission:
        return OverlayError::microphonePermission();
    case Kind::ConnectFailed:
    case Kind::ConnectionLost:
        return OverlayError::connection(error.text());
    case Kind::Server:
        return map(error.text());
    case Kind::NoToken:
    case Kind::MicrophoneFailed:
    case Kind::Silence:
    case Kind::Unrecognized:
        break;
    }
    return OverlayError::generic(error.text());
}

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
