#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

// One format of a clipboard's contents: its MIME type and its bytes.
struct SelectionFormat
{
    QString mimeType;
    QByteArray bytes;
};

// The Wayland compositor's own clipboard, which the application sets and reads without a window
// in front (the clipboard of its XWayland window reaches native windows only while an XWayland
// window has the focus). Main thread only.
class CompositorClipboard : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Whether the compositor is still there.
    virtual bool isConnected() const = 0;
    // Makes this application the clipboard's owner with these formats.
    virtual void set(const QList<SelectionFormat>& formats) = 0;
    // Leaves the clipboard empty.
    virtual void clear() = 0;
    // The MIME types the clipboard offers; empty where it holds nothing.
    virtual QStringList formats() const = 0;
    // The bytes of one format: nothing where it is not offered, or its owner does not write them
    // before the deadline.
    virtual std::optional<QByteArray> read(const QString& mimeType, QDeadlineTimer deadline) const = 0;
    // Grows with every new owner or contents (this application's included).
    virtual qint64 changeCount() const = 0;
};
