#include "Services/Dictation/RecordingFinishedHandler.h"

#include "Core/Base/PauseFor.h"

#include <chrono>

namespace {

// The text folded for matching (canonically decomposed, combining marks dropped, case folded),
// with, for every folded code unit, the index of the original code unit it came from.
struct FoldedText
{
    QString text;
    QList<qsizetype> origin;
};

FoldedText fold(const QString& text)
{
    FoldedText folded;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString decomposed = text.mid(i, length).normalized(QString::NormalizationForm_D);
        for (const QChar c : decomposed) {
            if (c.category() == QChar::Mark_NonSpacing) {
                continue;
            }
            for (const QChar f : QString(c).toCaseFolded()) {
                folded.text.append(f);
                folded.origin.append(i);
            }
        }
        i += length;
    }
    return folded;
}

qsizetype originalEnd(const QString& text, qsizetype start)
{
    return start + (text.at(start).isHighSurrogate() && start + 1 < text.size() ? 2 : 1);
}

} // namespace

RecordingFinishedHandler::RecordingFinishedHandler(RecordingStateControlling& stateController,
                                                   CommandDetecting& commands, TextTransforming& agentService,
                                                   AgentResultHandling& agentResultHandler, QObject* parent)
    : QObject(parent), m_stateController(stateController), m_commands(commands), m_agentService(agentService),
      m_agentResultHandler(agentResultHandler)
{}

QCoro::Task<> RecordingFinishedHandler::handle(QString rawText, int duration,
                                               std::optional<QString> selectedText,
                                               std::optional<QString> browserName,
                                               std::optional<QString> appBundleID, bool skipAppStyle)
{
    if (rawText.isEmpty()) {
        // A dictation that failed ends with no text: its error card keeps its own lifetime (a few
        // seconds, or until the user acts on its button) instead of vanishing with the key.
        if (!m_stateController.isShowingError()) {
            m_stateController.dismiss();
        }
        co_return;
    }
    QPointer self(this);
    m_stateController.processingStarted(rawText);

    QString token;
    if (auth) {
        token = (co_await auth()).value_or(QString());
        if (!self) {
            co_return;
        }
    }

    std::optional<DictationCommand> command;
    if (!token.isEmpty()) {
        command = co_await m_commands.detect(rawText, token);
        if (!self) {
            co_return;
        }
        if (command) {
            m_stateController.showDetectedCommand(*command);
            co_await pauseFor(std::chrono::milliseconds(kCommandChipMs));
            if (!self) {
                co_return;
            }
        }
    }

    const QString text = transformText(rawText, selectedText, command);
    const int savedDuration = std::max(1, duration);
    if (!settings || !settings->smartModeEnabled()) {
        if (store) {
            store->add(savedDuration, rawText);
        }
        Q_EMIT pasteRequested(rawText);
        co_return;
    }

    TextTransformRequest request;
    request.text = text;
    request.selectedText = selectedText;
    request.browserName = browserName;
    request.appBundleID = appBundleID;
    request.skipAppStyle = skipAppStyle;
    if (command) {
        request.commandName = command->name;
        request.commandRawText = command->matchedText;
    }
    request.token = token;
    const AgentResult result = co_await m_agentService.transform(request);
    if (!self) {
        co_return;
    }
    if (store) {
        store->add(savedDuration, result.result.isEmpty() ? text : result.result);
    }
    m_agentResultHandler.handle(result, [self](const QString& pasted) {
        if (self) {
            Q_EMIT self->pasteRequested(pasted);
        }
    });
}

QString RecordingFinishedHandler::transformText(const QString& rawText,
                                                const std::optional<QString>& selectedText,
                                                const std::optional<DictationCommand>& command)
{
    if (selectedText) {
        return QString();
    }
    if (!command || !command->matchedText || command->matchedText->trimmed().isEmpty()) {
        return rawText;
    }
    const QString stripped = removeLastOccurrence(*command->matchedText, rawText);
    return stripped.isEmpty() ? rawText : stripped;
}

QString RecordingFinishedHandler::removeLastOccurrence(const QString& phrase, const QString& text)
{
    const QString needle = fold(phrase).text;
    const FoldedText haystack = fold(text);
    const qsizetype match = needle.isEmpty() ? -1 : haystack.text.lastIndexOf(needle);
    if (match < 0) {
        return text;
    }
    const qsizetype start = haystack.origin.at(match);
    const qsizetype end = originalEnd(text, haystack.origin.at(match + needle.size() - 1));
    QString result = text.left(start) + text.mid(end);
    result.replace(QLatin1String("  "), QLatin1String(" "));
    result = result.trimmed();
    result.replace(QLatin1String(" ."), QLatin1String("."));
    result.replace(QLatin1String(" ,"), QLatin1String(","));
    result.replace(QLatin1String(" !"), QLatin1String("!"));
    result.replace(QLatin1String(" ?"), QLatin1String("?"));
    return result;
}
