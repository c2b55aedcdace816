#pragma once

// Logs, under "kestro.OwnFiles", where this run found the application's own files: which tree it
// runs from (built or installed) and its root, the Info.plist the server addresses come from, the
// translations folder, and the agents' tools and helpers folders (or "none"). A log sent with a
// report then tells at once what an installation holds.
void logOwnFiles();
