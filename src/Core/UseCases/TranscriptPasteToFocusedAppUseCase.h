#pragma once

#include "Core/UseCases/MainQueueDelaying.h"
#include "Core/UseCases/PasteCommandInvoking.h"
#include "Core/UseCases/PasteboardWriting.h"
#include "Core/UseCases/TranscriptPasteConfiguration.h"

#include <QObject>

// Puts a finished dictation into the focused application: the text goes on the clipboard and the
// push-to-talk key is paused at once, the paste keystroke follows 0.08 s later, and the key is
// resumed the configured time after the keystroke. The clipboard keeps the text afterwards.
class TranscriptPasteToFocusedAppUseCase : public QObject
{
    Q_OBJECT

public:
    static constexpr double kPasteDelaySeconds = 0.08;

    TranscriptPasteToFocusedAppUseCase(PasteboardWriting& pasteboard, PasteCommandInvoking& pasteInvoker,
                                       MainQueueDelaying& delay, QObject* parent = nullptr);

    void pasteTranscript(const QString& text, const TranscriptPasteConfiguration& configuration = {});

private:
    PasteboardWriting& m_pasteboard;
    PasteCommandInvoking& m_pasteInvoker;
    MainQueueDelaying& m_delay;
};
