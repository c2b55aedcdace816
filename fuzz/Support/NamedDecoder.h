#pragma once

#include "FuzzInput.h"
#include "QuietLogs.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

// One decoder of a fuzz target that serves several: the input names it on its first line
// (FuzzInput) and the rest of the input is its body.
struct NamedDecoder
{
    const char* name;
    void (*run)(const QByteArray& body);

    // Hands the input's body to the decoder it names, with the decoders' logging kept quiet.
    static int dispatch(const uint8_t* data, size_t size, std::span<const NamedDecoder> decoders)
    {
        static const bool quiet = (QuietLogs::install(), true);
        (void)quiet;
        const FuzzInput input = FuzzInput::split(data, size);
        for (const NamedDecoder& decoder : decoders) {
            if (input.decoder == decoder.name) {
                decoder.run(input.body);
            }
        }
        return 0;
    }
};
