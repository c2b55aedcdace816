#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Services/Dictation/AgentResultHandling.h"
#include "Services/Dictation/CommandDetecting.h"
#include "Services/Dictation/DictationHistoryWriting.h"
#include "Services/Dictation/DictationSettings.h"
#include "Services/Dictation/RecordingStateControlling.h"
#include "Services/Dictation/TextTransforming.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <optional>

// Takes the final transcript of one dictation and decides what reaches the focused application:
// processing state, command detection (shown as a chip), then either the server transform and its
// result handler (smart mode) or the raw text pasted; the history is written before the hand-over.
// Keeps nothing of a dictation between calls; calls may overlap.
class RecordingFinishedHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr int kCommandChipMs = 700;

    RecordingFinishedHandler(RecordingStateControlling& stateController, CommandDetecting& commands,
                             TextTransforming& agentService, AgentResultHandling& agentResultHandler,
                             QObject* parent = nullptr);

    // Assigned by the coordinator each time the main window's content is shown.
    AccessTokenProvider auth;
    DictationHistoryWriting* store = nullptr;
    QPointer<DictationSettings> settings;

    QCoro::Task<> handle(QString rawText, int duration, std::optional<QString> selectedText,
                         std::optional<QString> browserName, std::optional<QString> appBundleID,
                         bool skipAppStyle = false);

    // `text` without the last case- and diacritic-insensitive match of `phrase`, double spaces
    // collapsed once, trimmed, and spaces before . , ! ? removed; `text` unchanged without a match.
    static QString removeLastOccurrence(const QString& phrase, const QString& text);

    // The text the transform gets: nothing when a selection exists, else the transcript without
    // the command's words (unless that leaves nothing).
    static QString transformText(const QString& rawText, const std::optional<QString>& selectedText,
                                 const std::optional<DictationCommand>& command);

Q_SIGNALS:
    // The text to paste into the focused application: the raw transcript, or the transform's result.
    void pasteRequested(const QString& text);

private:
    RecordingStateControlling& m_stateController;
    CommandDetecting& m_commands;
    TextTransforming& m_agentService;
    AgentResultHandling& m_agentResultHandler;
};
