// Answers of the servers that no other target reads: the playback answer, the upload's part and
// piece address plans, the share link, a storage address on its own, the account profile, and the
// dates of the meeting service and the support desk. Decoded in their envelope the way the
// clients decode them; every address that passes is https, or plain http only beside an API on
// this machine, and a date that parses is valid.

#include "NamedDecoder.h"
#include "Services/Auth/AuthService.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "Services/Secretary/SecretaryEnvelope.h"
#include "Services/Secretary/SecretaryMeetingMapping.h"
#include "Services/Secretary/SecretaryPartPlan.h"
#include "Services/Secretary/StorageAddress.h"
#include "Services/Support/SupportWireTicket.h"

#include <QUrl>

#include <array>
#include <cstdlib>

namespace {

const QString kRemoteBase = QStringLiteral("https://api.example.com/api");
const QString kLocalBase = QStringLiteral("http://127.0.0.1:8080/api");

// An address a client may use: https with a host; plain http only when the API is local.
void checkAddress(const QUrl& url, const QString& base)
{
    if (url.host().isEmpty()) {
        std::abort();
    }
    if (url.scheme() == QLatin1String("https")) {
        return;
    }
    if (url.scheme() != QLatin1String("http") || base != kLocalBase) {
        std::abort();
    }
}

void playback(const QByteArray& body)
{
    const auto envelope = SecretaryEnvelope::read(body);
    if (!envelope) {
        return;
    }
    for (const QString& base : {kRemoteBase, kLocalBase}) {
        const auto playback = envelope->payload<MeetingPlayback>(
            [&base](const QJsonValue& value) { return SecretaryAPIClient::decodePlayback(value, base); });
        if (!playback) {
            continue;
        }
        for (const QUrl& url : playback->audio) {
            checkAddress(url, base);
        }
        for (const auto& video : playback->videos) {
            checkAddress(video.url, base);
        }
    }
}

void partPlan(const QByteArray& body)
{
    const auto envelope = SecretaryEnvelope::read(body);
    if (!envelope) {
        return;
    }
    (void)envelope->payload<SecretaryPartPlan>(SecretaryPartPlan::decode);
    (void)envelope->payload<QList<SecretaryPartPlan::Piece>>(SecretaryPartPlan::decodePieces);
    (void)envelope->payload<std::optional<QString>>(SecretaryPartPlan::decodeSingle);
}

void shareLink(const QByteArray& body)
{
    const auto envelope = SecretaryEnvelope::read(body);
    if (envelope) {
        (void)envelope->payload<std::optional<QString>>(SecretaryAPIClient::decodeShareLink);
    }
}

void storageAddress(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    for (const QString& base : {kRemoteBase, kLocalBase}) {
        if (const auto url = StorageAddress::parse(text, base)) {
            checkAddress(*url, base);
            (void)StorageAddress::forLog(*url);
        }
    }
}

void accountProfile(const QByteArray& body)
{
    const auto name = AuthService::profileName(body);
    if (name && name->isEmpty()) {
        std::abort();
    }
}

void dates(const QByteArray& body)
{
    const QString text = QString::fromUtf8(body);
    for (const auto& date : {SecretaryMeetingMapping::parseDate(text), SupportWireTicket::parseDate(text)}) {
        if (date && !date->isValid()) {
            std::abort();
        }
    }
}

const std::array kDecoders{
    NamedDecoder{"playback", playback},
    NamedDecoder{"part_plan", partPlan},
    NamedDecoder{"share_link", shareLink},
    NamedDecoder{"storage_address", storageAddress},
    NamedDecoder{"account_profile", accountProfile},
    NamedDecoder{"dates", dates},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
