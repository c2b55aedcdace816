#include "Models/SpeechError.h"

#include <QCoreApplication>

QString SpeechError::text() const
{
    switch (kind) {
    case Kind::NoToken:
        return QStringLiteral("Нет токена авторизации. Войдите в аккаунт.");
    case Kind::MicrophonePermission:
        return QStringLiteral("Нет доступа к микрофону. Разрешите в Настройках → Конфиденциальность.");
    case Kind::MicrophoneFailed:
        return QStringLiteral("Ошибка микрофона: ") + detail;
    case Kind::ConnectFailed:
        return QStringLiteral("Ошибка подключения: ") + detail;
    case Kind::ConnectionLost:
        return QStringLiteral("Ошибка соединения: ") + detail;
    case Kind::Silence:
        return QStringLiteral(
            "С микрофона не приходит сигнал (тишина). Если открыт Safari/Zoom — закройте запись там.");
    case Kind::Server:
        return detail;
    case Kind::Unrecognized:
        return QCoreApplication::translate("SpeechError", "Речь не распознана. Продиктуйте ещё раз.");
    }
    return detail;
}
