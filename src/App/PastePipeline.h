#pragma once

#include "Core/UseCases/TranscriptPasteToFocusedAppUseCase.h"
#include "Services/Paste/ClipboardPasteboardWriter.h"
#include "Services/Paste/KeystrokePasteCommandInvoker.h"
#include "Services/Paste/TimerMainQueueDelay.h"

// The paste use case together with the production parts it works through: the desktop clipboard,
// the synthetic paste keystroke and the event loop's timers.
class PastePipeline
{
public:
    PastePipeline(Clipboard& clipboard, PasteKeystrokePoster& poster)
        : m_pasteboard(clipboard), m_invoker(poster), m_useCase(m_pasteboard, m_invoker, m_delay)
    {}

    PastePipeline(const PastePipeline&) = delete;
    PastePipeline& operator=(const PastePipeline&) = delete;

    TranscriptPasteToFocusedAppUseCase& useCase() { return m_useCase; }

private:
    ClipboardPasteboardWriter m_pasteboard;
    KeystrokePasteCommandInvoker m_invoker;
    TimerMainQueueDelay m_delay;
    TranscriptPasteToFocusedAppUseCase m_useCase;
};
