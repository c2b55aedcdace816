#pragma once

// Makes the focused application paste, by a synthetic paste keystroke. Main thread.
class PasteCommandInvoking
{
public:
    virtual ~PasteCommandInvoking() = default;

    virtual void invokeSyntheticPaste() = 0;
};
