#pragma once

#include "Platform/AccessibleEvent.h"

#include <QDBusMessage>
#include <QObject>

#include <functional>

// Receives AT-SPI event signals on the thread it lives on and hands each, as an AccessibleEvent,
// to the sink.
class AtspiEventReceiver : public QObject
{
    Q_OBJECT

public:
    using Sink = std::function<void(const AccessibleEvent&)>;

    explicit AtspiEventReceiver(Sink sink) : m_sink(std::move(sink)) {}

    // The interface and member of the signal that carries events of an AT-SPI name:
    // "object:text-changed" is org.a11y.atspi.Event.Object TextChanged, "focus:" is
    // org.a11y.atspi.Event.Focus Focus. Empty for a name that is not one.
    static std::pair<QString, QString> signalOf(const QString& kind);

public Q_SLOTS:
    void receive(const QDBusMessage& message);

private:
    Sink m_sink;
};
