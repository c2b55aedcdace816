#pragma once

#include "Core/Base/Result.h"

#include <QString>

// Creates (or empties) the file at `path` with the mode 0600, so that a writer opening it later
// keeps that mode. The error is the system's description.
Result<void, QString> createPrivateFile(const QString& path);

// The description of an FFmpeg error code.
QString ffmpegErrorText(int code);
