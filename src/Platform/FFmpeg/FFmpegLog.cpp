/*
 * Installs a callback that turns FFmpeg's log calls into trimmed lines of the application's log.
 */
#include "Platform/FFmpeg/FFmpegLog.h"

#include "Core/Base/LogCategory.h"

#include <QString>

#include <cstdarg>

extern "C" {
#include <libavutil/log.h>
}

KESTRO_LOGGING_CATEGORY(lcFFmpeg, "FFmpeg")

namespace FFmpegLog {

namespace {

void toLog(void* context, int level, const char* format, va_list arguments)
{
    // FFmpeg's levels grow with verbosity: info (32) is above warning (24) and is dropped, error
    // (16) is below it and passes.
    if (level > AV_LOG_WARNING) {
        return;
    }
    char line[1024];
    int printPrefix = 1;
    av_log_format_line2(context, level, format, arguments, line, sizeof line, &printPrefix);
    const QString text = QString::fromUtf8(line).trimmed();
    if (text.isEmpty()) {
        return;
    }
    if (level <= AV_LOG_ERROR) {
        qCWarning(lcFFmpeg).noquote() << text;
    } else {
        qCInfo(lcFFmpeg).noquote() << text;
    }
}

} // namespace

void route()
{
    av_log_set_callback(&toLog);
}

} // namespace FFmpegLog
