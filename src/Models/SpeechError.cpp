#include "Models/SpeechError.h"

#include <QCoreApplication>

// The sentences are the interface's: the overlay picks its card by the kind, never by these words.
QString SpeechError::text() const
{
    switch (kind) {
    case Kind::NoToken:
        return QCoreApplication::translate("SpeechError", "Нет токена авторизации. Войдите в аккаунт.");
    case Kind::MicrophonePermission:
        return QCoreApplication::translate(
            "SpeechError", "Нет доступа к микрофону. Разрешите в Настройках → Конфиденциальность.");
    case Kind::MicrophoneFailed:
        return QCoreApplication::translate("SpeechError", "Ошибка микрофона: %1").arg(detail);
    case Kind::ConnectFailed:
        return QCoreApplication::translate("SpeechError", "Ошибка подключения: %1").arg(detail);
    case Kind::ConnectionLost:
        return QCoreApplication::translate("SpeechError", "Ошибка соединения: %1").arg(detail);
    case Kind::Silence:
        return QCoreApplication::translate(
            "SpeechError",
            "С микрофона не приходит сигнал (тишина). Проверьте, что звуковой сервер (PulseAudio "
            "или PipeWire) работает и выбрано нужное устройство ввода; если микрофон занят "
            "другой программой — закройте запись там.");
    case Kind::Server:
        return detail;
    case Kind::Unrecognized:
        return QCoreApplication::translate("SpeechError", "Речь не распознана. Продиктуйте ещё раз.");
    }
    return detail;
}
