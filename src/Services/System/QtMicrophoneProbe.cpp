#include "Services/System/QtMicrophoneProbe.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QMediaDevices>

MicrophoneProbe::Status QtMicrophoneProbe::probe()
{
    Status status;
    const QAudioDevice device = QMediaDevices::defaultAudioInput();
    if (device.isNull()) {
        return status;
    }
    status.present = true;
    QAudioSource source(device, device.preferredFormat());
    QIODevice* stream = source.start();
    status.openable = stream && source.error() == QAudio::NoError;
    source.stop();
    return status;
}
