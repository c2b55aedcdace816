// What the meeting service sends (a meeting in its envelope, the meeting lists, the message of a
// refused answer) read and mapped the way the client reads them, and the upload manifest a
// recording folder holds, which must encode back to itself and name only files inside its
// folder.

#include "NamedDecoder.h"
#include "Services/MeetingUpload/MeetingUploadManifest.h"
#include "Services/Secretary/SecretaryEnvelope.h"
#include "Services/Secretary/SecretaryMeetingMapping.h"
#include "Services/Secretary/SecretaryMeetingRecord.h"

#include <array>
#include <cstdlib>

namespace {

void meeting(const QByteArray& body)
{
    const auto envelope = SecretaryEnvelope::read(body);
    if (!envelope) {
        return;
    }
    const auto record = envelope->payload<SecretaryMeetingRecord>(SecretaryMeetingRecord::decode);
    if (!record) {
        return;
    }
    const Meeting mapped = SecretaryMeetingMapping::meeting(*record);
    for (const SpeakerSegment& segment : mapped.segments) {
        if (segment.end <= segment.start || SecretaryMeetingMapping::shortQuote(segment.quote).isNull()) {
            std::abort();
        }
    }
    for (const MeetingPerson& person : mapped.participants) {
        if (person.initials.isEmpty()) {
            std::abort();
        }
    }
}

void meetingList(const QByteArray& body)
{
    const auto envelope = SecretaryEnvelope::read(body);
    if (envelope) {
        (void)envelope->payload<QList<QString>>(SecretaryMeetingRecord::decodeList);
    }
}

void errorText(const QByteArray& body)
{
    const auto text = SecretaryEnvelope::errorText(body);
    if (text && text->toUtf8().size() > body.size()) {
        std::abort();
    }
}

void uploadManifest(const QByteArray& body)
{
    const auto manifest = MeetingUploadManifest::decode(body);
    if (!manifest) {
        return;
    }
    for (const MeetingUploadManifest::File& file : manifest->files) {
        if (file.name.contains(QLatin1Char('/')) || file.name == QLatin1String("..")) {
            std::abort();
        }
    }
    const auto encoded = manifest->encode();
    if (encoded && MeetingUploadManifest::decode(*encoded) != manifest) {
        std::abort();
    }
}

const std::array kDecoders{
    NamedDecoder{"meeting", meeting},
    NamedDecoder{"meeting_list", meetingList},
    NamedDecoder{"error_text", errorText},
    NamedDecoder{"upload_manifest", uploadManifest},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
