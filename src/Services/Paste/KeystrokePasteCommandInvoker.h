#pragma once

#include "Core/UseCases/PasteCommandInvoking.h"

class PasteKeystrokePoster;

// Pastes by posting the desktop's paste chord (XTEST on X11) to the focused window.
class KeystrokePasteCommandInvoker : public PasteCommandInvoking
{
public:
    explicit KeystrokePasteCommandInvoker(PasteKeystrokePoster& poster);

    void invokeSyntheticPaste() override;

private:
    PasteKeystrokePoster& m_poster;
};
