#pragma once

#include "Core/Base/Result.h"

#include <QString>

#include <functional>

struct AVCodecContext;
struct AVPacket;

// Takes the encoder's next packet, calling `feed` to give it input until it has one: true with a
// packet, false once the encoder has given its last one.
Result<bool, QString> receiveEncodedPacket(AVCodecContext* encoder, AVPacket* packet,
                                           const std::function<Result<void, QString>()>& feed);
