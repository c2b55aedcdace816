/*
 * Runs one paste as a chain: text onto the clipboard, key paused, wait for clipboard ownership,
 * keystroke, delayed resume. The configuration is copied from stage to stage, so the caller's
 * object may go once pasteTranscript() returns. The three collaborators are held by reference and
 * must outlive this object.
 */
#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"

#include "Core/Base/LogCategory.h"

#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcPaste, "Paste")

TranscriptPasteToFocusedAppUseCase::TranscriptPasteToFocusedAppUseCase(PasteboardWriting& pasteboard,
                                                                       PasteCommandInvoking& pasteInvoker,
                                                                       MainQueueDelaying& delay,
                                                                       QObject* parent,
                                                                       double ownershipCeilingSeconds)
    : QObject(parent), m_pasteboard(pasteboard), m_pasteInvoker(pasteInvoker), m_delay(delay),
      m_ownershipCeilingSeconds(ownershipCeilingSeconds)
{}

void TranscriptPasteToFocusedAppUseCase::pasteTranscript(const QString& text,
                                                         const TranscriptPasteConfiguration& configuration)
{
    // Leaves before the clipboard or the key is touched, so a skipped paste neither replaces the
    // user's clipboard nor pauses the key.
    if (text.isEmpty()) {
        qCCritical(lcPaste, "PasteUseCase: skip empty text");
        return;
    }
    qCInfo(lcPaste, "PasteUseCase: set pasteboard (%lld chars)", static_cast<long long>(text.size()));
    m_pasteboard.setPlainText(text);
    if (configuration.pauseGlobalHotkey) {
        configuration.pauseGlobalHotkey();
    }
    m_pasteboard.whenOwned(m_ownershipCeilingSeconds, [self = QPointer(this), configuration] {
        if (self) {
            self->pasteThenResume(configuration);
        }
    });
}

// The key is resumed only after the keystroke went out, also when the keystroke waited for the
// user to let go of modifier keys: until then the clipboard still holds the text it pastes.
QCoro::Task<> TranscriptPasteToFocusedAppUseCase::pasteThenResume(TranscriptPasteConfiguration configuration)
{
    // Taken before the wait, because this object may be destroyed during it and no member may be
    // read until that is ruled out. The configuration is a by-value parameter and lives in the
    // coroutine itself.
    QPointer self(this);
    qCInfo(lcPaste, "PasteUseCase: invoke synthetic paste");
    co_await m_pasteInvoker.invokeSyntheticPaste();
    if (!self || !configuration.resumeGlobalHotkey) {
        co_return;
    }
    // Hands over the caller's callback alone, so the resume does not need this object during the
    // delay.
    m_delay.asyncAfter(configuration.resumeDelaySeconds, configuration.resumeGlobalHotkey);
}
