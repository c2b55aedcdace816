#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <functional>

// Splits a byte stream into lines of at most a given length, holding no more than one line. A line
// that grows past the bound is reported at once, cut to the bound, and the rest of it up to its
// newline is dropped; a last line without a newline is held until finish().
class BoundedLineBuffer
{
public:
    // The line without its newline, and whether it was cut.
    using LineHandler = std::function<void(const QByteArray& line, bool cut)>;

    explicit BoundedLineBuffer(qsizetype maxLineBytes);

    void append(QByteArrayView data, const LineHandler& onLine);
    // Reports the line still held (the stream ended without a newline) and starts afresh.
    void finish(const LineHandler& onLine);

private:
    qsizetype m_maxLineBytes;
    QByteArray m_pending;
    bool m_dropping = false;
};
