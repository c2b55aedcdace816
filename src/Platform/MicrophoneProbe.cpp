/*
 * Turns a probe's status into the sentence shown to the user, testing the broadest cause first.
 */
#include "Platform/MicrophoneProbe.h"

#include <QCoreApplication>

QString MicrophoneProbe::note(const Status& status)
{
    if (status.usable()) {
        return {};
    }
    // Tested before `present`, which may be false merely because no server answered; the user
    // would otherwise be told to connect a microphone.
    if (status.noSoundServer) {
        return QCoreApplication::translate("MicrophoneProbe",
                                           "Звуковой сервер не отвечает: запустите PulseAudio или PipeWire");
    }
    if (!status.present) {
        return QCoreApplication::translate(
            "MicrophoneProbe", "Микрофон не найден: подключите его или выберите в настройках звука");
    }
    // What remains is a device that is present but can't be opened.
    return QCoreApplication::translate("MicrophoneProbe",
                                       "Микрофон не записывает: его занимает другая программа или он "
                                       "выключен в настройках звука");
}
