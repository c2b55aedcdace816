#include "App/ConfiguredTranscriptPaste.h"

#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"
#include "Services/Paste/ClipboardTurns.h"

#include <QPointer>

#include <memory>

void ConfiguredTranscriptPaste::pasteTranscript(const QString& text)
{
    // This object lives only for the call; the queued paste keeps what it needs by value.
    m_turns.queue([useCase = QPointer(&m_useCase), configuration = m_configuration,
                   text](ClipboardTurns::Turn turn) mutable {
        if (!useCase) {
            return;
        }
        // The turn ends once the key is resumed, or when the use case drops the paste unfinished.
        auto held = std::make_shared<ClipboardTurns::Turn>(std::move(turn));
        configuration.resumeGlobalHotkey = [resume = std::move(configuration.resumeGlobalHotkey), held] {
            if (resume) {
                resume();
            }
            held->end();
        };
        useCase->pasteTranscript(text, configuration);
    });
}
