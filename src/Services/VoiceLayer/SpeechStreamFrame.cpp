#include "Services/VoiceLayer/SpeechStreamFrame.h"

#include "Core/Base/LenientJson.h"

SpeechStreamFrame SpeechStreamFrame::read(const QString& text)
{
    SpeechStreamFrame frame;
    const auto message = LenientJson::object(text);
    if (!message)
        return frame;
    const auto type = LenientJson::string(*message, QLatin1StringView("type"));
    if (!type)
        return frame;
    if (*type == QLatin1StringView("start")) {
        const auto rate = LenientJson::number(*message, QLatin1StringView("sample_rate"));
        if (rate && *rate > 0) {
            frame.kind = Kind::start;
            frame.sampleRate = *rate;
        }
    } else if (*type == QLatin1StringView("audio")) {
        const auto data = LenientJson::string(*message, QLatin1StringView("data"));
        if (!data)
            return frame;
        auto decoded =
            QByteArray::fromBase64Encoding(data->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return frame;
        frame.kind = Kind::audio;
        frame.audio = std::move(*decoded);
    } else if (*type == QLatin1StringView("done")) {
        frame.kind = Kind::done;
    } else if (*type == QLatin1StringView("error")) {
        frame.kind = Kind::error;
        frame.code = LenientJson::string(*message, QLatin1StringView("code"), QStringLiteral("?"));
    }
    return frame;
}
