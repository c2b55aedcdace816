#include "Platform/Linux/InstanceChannelAdaptor.h"

#include "Core/Base/LogCategory.h"
#include "Platform/InstanceChannel.h"

#include <QUrl>

KESTRO_LOGGING_CATEGORY(lcInstanceAdaptor, "InstanceChannel")

InstanceChannelAdaptor::InstanceChannelAdaptor(InstanceChannel* channel)
    : QDBusAbstractAdaptor(channel), m_channel(channel)
{}

void InstanceChannelAdaptor::ForwardUrl(const QString& url)
{
    // The query of a sign-in redirect carries a one-time code: log where the URL points, not it.
    const QUrl parsed(url);
    qCInfo(lcInstanceAdaptor).nospace().noquote() << "URL forwarded by a later instance: " << parsed.scheme()
                                                  << "://" << parsed.host() << parsed.path();
    Q_EMIT m_channel->urlForwarded(url);
}

void InstanceChannelAdaptor::Activate()
{
    qCInfo(lcInstanceAdaptor) << "Activation requested by a later instance";
    Q_EMIT m_channel->activationRequested();
}
