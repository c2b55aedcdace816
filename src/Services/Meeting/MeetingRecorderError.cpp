/*
 * Turns a recording error into the user's sentence: a folder error passes through as it is, while
 * the other kinds place their details in a translated template.
 */
#include "Services/Meeting/MeetingRecorderError.h"

#include <QCoreApplication>

QString MeetingRecorderError::description() const
{
    switch (kind) {
    case Kind::Folder:
        return reason;
    case Kind::Microphone:
        return QCoreApplication::translate("MeetingRecorderError", "Микрофон недоступен: %1").arg(reason);
    case Kind::SystemAudio:
        return QCoreApplication::translate("MeetingRecorderError", "Нет доступа к звуку системы (%1, %2)")
            .arg(step)
            .arg(status);
    // Shares the return after the switch, which leaves no path without text.
    case Kind::File:
        break;
    }
    return QCoreApplication::translate("MeetingRecorderError", "Не удалось создать файл записи: %1")
        .arg(reason);
}
