#include "App/ConfiguredTranscriptPaste.h"

#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"

void ConfiguredTranscriptPaste::pasteTranscript(const QString& text)
{
    m_useCase.pasteTranscript(text, m_configuration);
}
