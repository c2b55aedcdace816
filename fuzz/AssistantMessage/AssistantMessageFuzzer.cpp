// What the voice companion reads from the server: the assistant's messages (replies and pushed
// commands, read leniently) and the frames of the server voice's speech stream. A reply that asks
// for a confirmation always has a whole number of seconds; a speech stream's sample rate is a
// finite positive number; audio is only ever what the base64 of "data" decodes to.

#include "Core/Base/LenientJson.h"
#include "Core/Base/StrictUtf8.h"
#include "QuietLogs.h"
#include "Services/VoiceLayer/AssistantReply.h"
#include "Services/VoiceLayer/SpeechStreamFrame.h"

#include <cmath>
#include <cstdlib>

namespace {

void readAssistant(const QString& text)
{
    const auto message = LenientJson::object(text);
    const AssistantReply reply = AssistantReply::from(message);
    if (!message && reply.kind != AssistantReply::Kind::unavailable)
        std::abort();
    if (!message)
        return;
    for (const char* key : {"expires_in", "ttl", "step", "total"}) {
        const auto value = LenientJson::integer(*message, QLatin1StringView(key));
        const auto number = LenientJson::number(*message, QLatin1StringView(key));
        if (value && (!number || double(*value) != std::trunc(*number)))
            std::abort();
    }
    for (const char* key : {"type", "id", "reply_to", "text", "speech", "code", "session_id", "action"})
        LenientJson::string(*message, QLatin1StringView(key));
    LenientJson::member(*message, QLatin1StringView("params"));
}

void readSpeech(const QString& text)
{
    const SpeechStreamFrame frame = SpeechStreamFrame::read(text);
    if (frame.kind == SpeechStreamFrame::Kind::start &&
        !(std::isfinite(frame.sampleRate) && frame.sampleRate > 0))
        std::abort();
    if (frame.kind != SpeechStreamFrame::Kind::audio && !frame.audio.isEmpty())
        std::abort();
    if (frame.kind == SpeechStreamFrame::Kind::audio) {
        const auto message = LenientJson::object(text);
        const auto data = message ? LenientJson::string(*message, QLatin1StringView("data")) : std::nullopt;
        if (!data || frame.audio.size() > data->size() / 4 * 3 + 3)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = strictUtf8(bytes).value_or(QString::fromUtf8(bytes));
    readAssistant(text);
    readSpeech(text);
    return 0;
}
