#include "Platform/ThreadName.h"

#include <sys/prctl.h>

void nameThisThread(const char* name)
{
    // PR_SET_NAME cuts a longer name to the kernel's limit instead of refusing it.
    ::prctl(PR_SET_NAME, name);
}
