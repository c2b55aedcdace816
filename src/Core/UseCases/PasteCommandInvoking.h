#pragma once

#include <QCoroTask>

// Makes the focused application paste, by a synthetic paste keystroke. Main thread.
class PasteCommandInvoking
{
public:
    virtual ~PasteCommandInvoking() = default;

    // Ends once the keystroke was posted, or dropped (the invoker gone): at once when nothing holds
    // it back. Dropping the task leaves the keystroke to come.
    virtual QCoro::Task<> invokeSyntheticPaste() = 0;
};
