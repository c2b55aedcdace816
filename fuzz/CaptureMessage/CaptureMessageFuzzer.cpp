// The messages of the live capture socket, as the text of a text frame. A "capture_ready" is only
// taken with a reference, an error always has a code, and only the two kinds that carry a value
// do.

#include "QuietLogs.h"
#include "Services/Meeting/MeetingCaptureProtocol.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = QString::fromUtf8(bytes);
    const auto message = MeetingCaptureProtocol::parse(text);
    if (!message) {
        return 0;
    }
    using Type = MeetingCaptureProtocol::ServerMessage::Type;
    if (message->type == Type::Ready && !message->value) {
        std::abort();
    }
    // The key as the JSON reader sees it in the text the socket delivers: the bytes may spell it
    // with escapes, and bytes that are not UTF-8 arrive as replacement characters.
    const bool hasCodeKey = QJsonDocument::fromJson(text.toUtf8()).object().contains(QLatin1String("code"));
    if (message->type == Type::Error && message->code.isEmpty() && !hasCodeKey) {
        std::abort();
    }
    if ((message->type == Type::Complete || message->type == Type::Error) && message->value) {
        std::abort();
    }
    return 0;
}
