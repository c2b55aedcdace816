#pragma once

// Names the calling thread for debuggers, top -H and /proc/<pid>/task/*/comm. The kernel keeps the
// first 15 bytes of a name: "kestro.meeting-audio" shows as "kestro.meeting-".
void nameThisThread(const char* name);
