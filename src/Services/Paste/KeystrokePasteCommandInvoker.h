#pragma once

#include "Core/UseCases/PasteCommandInvoking.h"

#include <QObject>

class PasteKeystrokePoster;

// Pastes by posting the desktop's paste chord (XTEST on X11) to the focused window: at once, or,
// where the user still holds modifier keys the chord would arrive with, once they are up (within
// a ceiling).
class KeystrokePasteCommandInvoker : public PasteCommandInvoking
{
public:
    explicit KeystrokePasteCommandInvoker(PasteKeystrokePoster& poster);

    QCoro::Task<> invokeSyntheticPaste() override;

private:
    PasteKeystrokePoster& m_poster;
    // Ends a paste still waiting when the invoker goes.
    QObject m_alive;
};
