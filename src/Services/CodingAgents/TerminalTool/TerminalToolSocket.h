#pragma once

#include <QString>

// Where the terminal tool server listens and how agent processes find it: every agent process the
// application launches gets the socket path in `environmentKey`, and an agent launched for a
// background task gets that task's number, in decimal, in `taskKey`.
namespace TerminalToolSocket {

inline constexpr const char* environmentKey = "KESTRO_TERMINAL_SOCK";
inline constexpr const char* taskKey = "KESTRO_TASK";
inline constexpr const char* fileName = "kestro-terminal.sock";

// "kestro-terminal.sock" in the private temporary folder (AppPaths::temporary(), mode 0700);
// empty when there is no private temporary folder.
QString path();

} // namespace TerminalToolSocket
