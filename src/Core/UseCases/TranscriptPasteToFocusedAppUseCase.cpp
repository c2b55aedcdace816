#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"

#include "Core/Base/LogCategory.h"

#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcPaste, "Paste")

TranscriptPasteToFocusedAppUseCase::TranscriptPasteToFocusedAppUseCase(PasteboardWriting& pasteboard,
                                                                       PasteCommandInvoking& pasteInvoker,
                                                                       MainQueueDelaying& delay,
                                                                       QObject* parent)
    : QObject(parent), m_pasteboard(pasteboard), m_pasteInvoker(pasteInvoker), m_delay(delay)
{}

void TranscriptPasteToFocusedAppUseCase::pasteTranscript(const QString& text,
                                                         const TranscriptPasteConfiguration& configuration)
{
    if (text.isEmpty()) {
        qCCritical(lcPaste, "PasteUseCase: skip empty text");
        return;
    }
    qCInfo(lcPaste, "PasteUseCase: set pasteboard (%lld chars)", static_cast<long long>(text.size()));
    m_pasteboard.setPlainText(text);
    if (configuration.pauseGlobalHotkey) {
        configuration.pauseGlobalHotkey();
    }
    m_delay.asyncAfter(kPasteDelaySeconds, [self = QPointer(this), configuration] {
        if (!self) {
            return;
        }
        qCInfo(lcPaste, "PasteUseCase: invoke synthetic paste");
        self->m_pasteInvoker.invokeSyntheticPaste();
        if (configuration.resumeGlobalHotkey) {
            self->m_delay.asyncAfter(configuration.resumeDelaySeconds, configuration.resumeGlobalHotkey);
        }
    });
}
