#pragma once

// FFmpeg's libraries print their notes and warnings straight to the terminal. Once routed, their
// warnings and errors go to the application's log (category "FFmpeg") and the rest is dropped.
// Called by the modules that load FFmpeg's libraries, before their first call into them.
namespace FFmpegLog {

void route();

} // namespace FFmpegLog
