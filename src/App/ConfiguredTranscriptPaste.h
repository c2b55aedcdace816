#pragma once

#include "Core/UseCases/TranscriptPasteConfiguration.h"
#include "Services/IndicatorControl/TranscriptPasting.h"

class ClipboardTurns;
class TranscriptPasteToFocusedAppUseCase;

// One paste through the use case with its push-to-talk pause and resume bound in. The paste waits
// for its turn among the application's synthetic pastes and holds it until the push-to-talk key is
// resumed, by when the focused application has taken the text.
class ConfiguredTranscriptPaste : public TranscriptPasting
{
public:
    ConfiguredTranscriptPaste(TranscriptPasteToFocusedAppUseCase& useCase,
                              TranscriptPasteConfiguration configuration, ClipboardTurns& turns)
        : m_useCase(useCase), m_configuration(std::move(configuration)), m_turns(turns)
    {}

    void pasteTranscript(const QString& text) override;

private:
    TranscriptPasteToFocusedAppUseCase& m_useCase;
    TranscriptPasteConfiguration m_configuration;
    ClipboardTurns& m_turns;
};
