/*
 * Turns the outcomes of uploads, manifest writes and missing tracks into text, without keeping any
 * state. reason() switches on the error's kind and passes a server failure on to failureReason(),
 * which looks at the failure's own kind and HTTP status. Neither switch has a default label, so a
 * compiler that checks enum switches can point out a kind left out; the return after each covers a
 * value that matches no label.
 */
#include "Services/MeetingStore/MeetingUploadFailure.h"

#include <QStringList>

namespace {

// A free function has no tr() of its own; naming the class keeps these strings in its translation
// context.
QString failureReason(const SecretaryFailure& failure)
{
    switch (failure.kind()) {
    case SecretaryFailure::Kind::processingFailed:
        return MeetingUploadFailure::tr("сервер не смог обработать запись");
    case SecretaryFailure::Kind::api:
        return MeetingUploadFailure::tr("сервер не принял запись");
    case SecretaryFailure::Kind::http:
        // Tested before the status, since the sentences below would otherwise take this case. A
        // status of 503 then gives the unavailable sentence with 503 in it, 413 the refused one
        // with 413.
        if (failure.isNotFound()) {
            return MeetingUploadFailure::tr("сервер не нашёл эту встречу");
        }
        if (failure.status() >= 500) {
            return MeetingUploadFailure::tr("сервер временно недоступен (ошибка %1)").arg(failure.status());
        }
        return MeetingUploadFailure::tr("сервер не принял запись (ошибка %1)").arg(failure.status());
    case SecretaryFailure::Kind::notAvailableYet:
        return MeetingUploadFailure::tr("запись ещё не готова");
    }
    return MeetingUploadFailure::tr("сервер не принял запись");
}

} // namespace

QString MeetingUploadFailure::reason(const SecretaryError& error)
{
    using Kind = SecretaryError::Kind;
    switch (error.kind()) {
    case Kind::failure:
        // An error of this kind may carry no failure object; the general refusal is used then.
        return error.failure() ? failureReason(*error.failure()) : tr("сервер не принял запись");
    case Kind::userAuthenticationRequired:
        return tr("войдите в аккаунт заново");
    case Kind::cannotParseResponse:
    case Kind::badServerResponse:
    case Kind::decoding:
        return tr("сервер ответил непонятно");
    case Kind::badURL:
        return tr("неверный адрес сервера");
    case Kind::encodingFailed:
        return tr("запись не удалось подготовить к отправке");
    case Kind::network:
        return tr("нет связи с сервером");
    case Kind::file:
        return tr("файл записи не читается");
    case Kind::missingMedia:
        return tr("файлы записи не найдены на этом компьютере");
    }
    return tr("нет связи с сервером");
}

QString MeetingUploadFailure::unsaved(const PrivateFile::Error& error)
{
    return error.failure == PrivateFile::Failure::NoSpace ? tr("на диске нет места")
                                                          : tr("не удалось записать файл");
}

QString MeetingUploadFailure::missingTracks(const QList<MeetingTrack>& tracks, const QString& title)
{
    const QString name = title.isEmpty() ? tr("Без названия") : title;
    QStringList sentences;
    QList<MeetingTrack> told;
    for (const MeetingTrack track : tracks) {
        // The first mention of a track decides its place: microphone, screen, microphone gives two
        // sentences, microphone then screen.
        if (told.contains(track)) {
            continue;
        }
        told.append(track);
        switch (track) {
        case MeetingTrack::microphone:
            sentences.append(
                tr("Файл с записью микрофона пропал — встреча «%1» загружена без него, остальное на месте.")
                    .arg(name));
            break;
        case MeetingTrack::systemAudio:
            sentences.append(
                tr("Файл со звуком компьютера пропал — встреча «%1» загружена без него, остальное на месте.")
                    .arg(name));
            break;
        case MeetingTrack::screen:
            sentences.append(
                tr("Файл с записью экрана пропал — встреча «%1» загружена без него, остальное на месте.")
                    .arg(name));
            break;
        }
    }
    return sentences.join(QLatin1Char(' '));
}

QString MeetingUploadFailure::logLine(const SecretaryError& error)
{
    const std::optional<QString> code = error.code();
    // Both texts go into one arg() call, which fills the places in a single pass, so a "%2" inside
    // the description is not taken for a place to fill.
    return code ? QStringLiteral("%1 [%2]").arg(error.description(), *code) : error.description();
}
