#pragma once

#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

// A file opened for FFmpeg's demuxer through a reading context of our own: one descriptor, a
// buffer of the size given and the file's size learnt once. The MPEG-4 demuxer asks for the size
// at every top-level box, and FFmpeg's own file reader asks the system each time: 3,600 calls for a
// ten-minute part of the recorder, whose fragments are a second long. What the demuxer reads is the
// same.
class ComposerInputFile
{
public:
    ComposerInputFile() = default;
    ComposerInputFile(const ComposerInputFile&) = delete;
    ComposerInputFile& operator=(const ComposerInputFile&) = delete;
    ~ComposerInputFile();

    // Opens the file and its demuxer (the format found from its contents and name, as
    // `avformat_open_input` finds it); the FFmpeg error code when either fails.
    int open(const QString& path, int bufferSize);
    AVFormatContext* format() const { return m_format; }

private:
    void close();

    AVFormatContext* m_format = nullptr;
    AVIOContext* m_io = nullptr;
    int m_fd = -1;
    int64_t m_size = 0;

    static int readPacket(void* opaque, uint8_t* buffer, int size);
    static int64_t seek(void* opaque, int64_t offset, int whence);
};
