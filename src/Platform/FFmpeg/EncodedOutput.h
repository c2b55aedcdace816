#pragma once

#include "Core/Base/Result.h"

#include <QByteArray>
#include <QString>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;

// Opens a configured encoder, adds its one stream to the container and opens the container's file
// (`name` in the file system's encoding) for writing; the header is the caller's to write. The
// error is FFmpeg's description.
Result<void, QString> openEncodedOutput(AVFormatContext* format, AVCodecContext* codec,
                                        const AVCodec* encoder, const QByteArray& name);
