#pragma once

#include "Core/UseCases/TranscriptPasteConfiguration.h"
#include "Services/IndicatorControl/TranscriptPasting.h"

class TranscriptPasteToFocusedAppUseCase;

// One paste through the use case with its push-to-talk pause and resume bound in.
class ConfiguredTranscriptPaste : public TranscriptPasting
{
public:
    ConfiguredTranscriptPaste(TranscriptPasteToFocusedAppUseCase& useCase,
                              TranscriptPasteConfiguration configuration)
        : m_useCase(useCase), m_configuration(std::move(configuration))
    {}

    void pasteTranscript(const QString& text) override;

private:
    TranscriptPasteToFocusedAppUseCase& m_useCase;
    TranscriptPasteConfiguration m_configuration;
};
