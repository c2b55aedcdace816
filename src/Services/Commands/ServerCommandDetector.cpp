/*
 * Asks the server for a command in the dictated text and reshapes the answer into a
 * DictationCommand, with a failure logged and returned as no command.
 */
#include "Services/Commands/ServerCommandDetector.h"

#include "Core/Base/LogCategory.h"

KESTRO_LOGGING_CATEGORY(lcCommandDetection, "CommandDetection")

QCoro::Task<std::optional<DictationCommand>> ServerCommandDetector::detect(const QString& text,
                                                                           const QString& token)
{
    // The parameters are references, so they are copied before the co_await and not read after it.
    QString sentText = text;
    QString sentToken = token;
    const auto detected = co_await m_client.detect(std::move(sentText), std::move(sentToken));
    if (!detected) {
        qCInfo(lcCommandDetection).noquote()
            << "detection failed, going on without a command:" << detected.error().text().left(200);
        co_return std::nullopt;
    }
    if (!detected->has_value()) {
        co_return std::nullopt;
    }
    // The first star opens the Result and the second the optional; both were checked above.
    const DetectedCommand& found = **detected;
    co_return DictationCommand{found.name, found.matchedText, found.id, found.displayName};
}
