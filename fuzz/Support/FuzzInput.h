#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>

// The input of a fuzz target that serves several decoders: the decoder's name on the first line,
// then the bytes that decoder is given ("commands\n{...}"). An input without a line break names
// no decoder. Both parts are copies, so a decoder never reads the fuzzer's buffer.
struct FuzzInput
{
    QByteArray decoder;
    QByteArray body;

    static FuzzInput split(const uint8_t* data, size_t size)
    {
        const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0) {
            return {};
        }
        return {bytes.left(end), bytes.mid(end + 1)};
    }
};
