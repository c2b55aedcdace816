#pragma once

#include "Core/UseCases/MainQueueDelaying.h"
#include "Core/UseCases/PasteCommandInvoking.h"
#include "Core/UseCases/PasteboardWriting.h"
#include "Core/UseCases/TranscriptPasteConfiguration.h"

#include <QCoroTask>
#include <QObject>

// Puts a finished dictation into the focused application: the text goes on the clipboard and the
// push-to-talk key is paused at once, the paste keystroke follows as soon as the clipboard is this
// process's (at the latest `ownershipCeilingSeconds` later, 0.08 s unless told), and the key is
// resumed the configured time after the keystroke went out: the keystroke itself still waits for
// modifier keys the user holds where they would reach the target with it (the paste invoker's
// wait). The clipboard keeps the text afterwards.
class TranscriptPasteToFocusedAppUseCase : public QObject
{
    Q_OBJECT

public:
    static constexpr double kOwnershipCeilingSeconds = 0.08;

    TranscriptPasteToFocusedAppUseCase(PasteboardWriting& pasteboard, PasteCommandInvoking& pasteInvoker,
                                       MainQueueDelaying& delay, QObject* parent = nullptr,
                                       double ownershipCeilingSeconds = kOwnershipCeilingSeconds);

    void pasteTranscript(const QString& text, const TranscriptPasteConfiguration& configuration = {});

private:
    QCoro::Task<> pasteThenResume(TranscriptPasteConfiguration configuration);

    PasteboardWriting& m_pasteboard;
    PasteCommandInvoking& m_pasteInvoker;
    MainQueueDelaying& m_delay;
    double m_ownershipCeilingSeconds;
};
