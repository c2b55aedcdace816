/*
 * Cuts each arriving chunk at its newlines and carries an unfinished line in m_pending from one
 * append() to the next.
 */
#include "Platform/BoundedLineBuffer.h"

#include <algorithm>

BoundedLineBuffer::BoundedLineBuffer(qsizetype maxLineBytes)
    : m_maxLineBytes(std::max<qsizetype>(maxLineBytes, 1))
{}

void BoundedLineBuffer::append(QByteArrayView data, const LineHandler& onLine)
{
    // With a bound of 4, "abcdef\nxy" reports "abcd" as cut, skips "ef" and holds "xy".
    while (!data.isEmpty()) {
        const qsizetype newline = data.indexOf('\n');
        const QByteArrayView segment = newline < 0 ? data : data.first(newline);
        if (!m_dropping) {
            const qsizetype room = m_maxLineBytes - m_pending.size();
            // A line of exactly the bound is not cut.
            if (segment.size() > room) {
                m_pending.append(segment.first(room));
                onLine(m_pending, true);
                m_pending.clear();
                m_dropping = true;
            } else {
                m_pending.append(segment);
            }
        }
        if (newline < 0) {
            return;
        }
        if (!m_dropping) {
            onLine(m_pending, false);
        }
        m_pending.clear();
        m_dropping = false;
        data = data.sliced(newline + 1);
    }
}

void BoundedLineBuffer::finish(const LineHandler& onLine)
{
    // A cut line was already reported, and a stream ending in a newline yields no extra empty
    // line.
    if (!m_dropping && !m_pending.isEmpty()) {
        onLine(m_pending, false);
    }
    m_pending.clear();
    m_dropping = false;
}
