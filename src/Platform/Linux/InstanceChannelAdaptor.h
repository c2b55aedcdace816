#pragma once

#include <QDBusAbstractAdaptor>

class InstanceChannel;

// The D-Bus face of the first instance: each method re-emits the matching InstanceChannel signal.
class InstanceChannelAdaptor : public QDBusAbstractAdaptor
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.kestro.Kestro")

public:
    explicit InstanceChannelAdaptor(InstanceChannel* channel);

public Q_SLOTS:
    void ForwardUrl(const QString& url);
    void Activate();

private:
    InstanceChannel* m_channel;
};
