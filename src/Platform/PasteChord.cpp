#include "Platform/PasteChord.h"

#include "Platform/TerminalWindowClass.h"

bool PasteChord::needsShift(const QStringList& windowClass)
{
    return TerminalWindowClass::matches(windowClass);
}
