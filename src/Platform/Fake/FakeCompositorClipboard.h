/*
 * Keeps a list of formats with their bytes, and a change counter that rises with each set, clear
 * or foreign copy, as all three pass through set().
 */
#pragma once

#include "Platform/CompositorClipboard.h"

// A compositor's clipboard kept in memory. copyElsewhere() stands for another application taking it.
class FakeCompositorClipboard : public CompositorClipboard
{
    Q_OBJECT

public:
    using CompositorClipboard::CompositorClipboard;

    bool isConnected() const override { return connected; }
    void set(const QList<SelectionFormat>& formats) override
    {
        contents = formats;
        ++count;
    }
    void clear() override { set({}); }
    QStringList formats() const override
    {
        QStringList types;
        for (const SelectionFormat& format : contents) {
            types.append(format.mimeType);
        }
        return types;
    }
    // The deadline is unused because the bytes are already in memory. The first entry of the type
    // wins; a type not offered gives nothing, while one offered without bytes gives an empty
    // array.
    std::optional<QByteArray> read(const QString& mimeType, QDeadlineTimer) const override
    {
        for (const SelectionFormat& format : contents) {
            if (format.mimeType == mimeType) {
                return format.bytes;
            }
        }
        return std::nullopt;
    }
    qint64 changeCount() const override { return count; }

    void copyElsewhere(const QList<SelectionFormat>& formats) { set(formats); }

    // Only reported by isConnected(); set() and read() work the same when it is false.
    bool connected = true;
    QList<SelectionFormat> contents;
    qint64 count = 0;
};
