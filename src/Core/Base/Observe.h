#pragma once

#include <QObject>

#include <functional>
#include <utility>

// Published properties are QObject properties whose NOTIFY signal carries the new value and is
// emitted on every assignment, equal values included. observe() subscribes a receiver the way
// such a property is meant to be read: the current value is delivered at once, then every
// assignment. The connection lives as long as both the source and the context object; with a
// queued connection type the later deliveries hop through the context's event loop.
//
//   observe(speech, &SpeechRecordingService::transcript, &SpeechRecordingService::transcriptChanged,
//           this, [this](const QString& text) { ... });
template <typename Source, typename Getter, typename Signal, typename Callback>
QMetaObject::Connection observe(Source* source, Getter getter, Signal signal, const QObject* context,
                                Callback callback, Qt::ConnectionType type = Qt::AutoConnection)
{
    std::invoke(callback, std::invoke(getter, source));
    return QObject::connect(source, signal, context, std::move(callback), type);
}
