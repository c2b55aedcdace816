// The messages of the transcription socket: the bytes as a binary frame (read as strict UTF-8,
// as the session reads them) and as the text of a text frame. A transcript event never carries a
// blank text, and only a message of an unknown type names that type.

#include "Core/Base/StrictUtf8.h"
#include "QuietLogs.h"
#include "Services/Recording/TranscribeProtocol.h"

#include <cstdlib>

namespace {

void parse(const QString& text)
{
    QString unknownType;
    const auto event = TranscribeProtocol::parseServerMessage(text, &unknownType);
    if (event && !unknownType.isEmpty()) {
        std::abort();
    }
    if (event && event->kind == TranscribeWebSocketEvent::Kind::Transcript &&
        event->text.trimmed().isEmpty()) {
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (const auto text = strictUtf8(bytes)) {
        parse(*text);
    }
    parse(QString::fromUtf8(bytes));
    return 0;
}
