#pragma once

#include "Platform/AccessibleObject.h"
#include "Platform/AccessibleSelection.h"

#include <optional>

typedef struct _AtspiAccessible AtspiAccessible;

// libatspi as used from the accessibility worker thread: initialised once, with a per-call bus
// timeout and caching off (no main loop runs on the worker to keep a cache current).
class AtspiSession
{
public:
    // The session of the calling thread; only the accessibility worker calls this.
    static AtspiSession& onThisThread();

    // processId names the application to look in; 0 looks in every application.
    std::optional<AccessibleObject> focusedObject(qint64 processId) const;
    AccessibleSelection focusedSelection(qint64 processId) const;

private:
    AtspiSession();

    // The focused object of an active window (a new reference), or null.
    AtspiAccessible* findFocused(qint64 processId) const;
    static bool isOtherProcess(AtspiAccessible* application, qint64 processId);
    static AtspiAccessible* findFocusedBelow(AtspiAccessible* root, int& budget);
    static bool hasState(AtspiAccessible* object, int state);
    static AccessibleObject describe(AtspiAccessible* object);

    bool m_initialised = false;
};
