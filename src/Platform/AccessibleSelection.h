#pragma once

#include "Platform/AccessibleObject.h"

#include <QString>

// What the accessibility bus says about the selection in the focused object.
struct AccessibleSelection
{
    enum class Status
    {
        // The focused object has text; `text` is its first selected range (empty when nothing
        // is selected).
        Text,
        // The focused object has no text interface (a button, a list): there is no selection.
        NotText,
        // No focused object was found in the active window.
        NoFocus,
        // The bus is off, an application did not answer within the per-call timeout, or a call
        // failed: nothing can be said.
        Unavailable
    };

    Status status = Status::Unavailable;
    AccessibleObject object;
    QString text;
};
