#pragma once

#include "Platform/AccessibilityBus.h"

#include <QDBusConnection>

// The AT-SPI switch of the session: the IsEnabled property of org.a11y.Status on the
// org.a11y.Bus service of the session bus. Desktop settings ("toolkit accessibility") flip the
// same property.
class AtSpiAccessibilityBus : public AccessibilityBus
{
public:
    explicit AtSpiAccessibilityBus(QDBusConnection connection = QDBusConnection::sessionBus());

    bool isEnabled() const override;
    Result<void, QString> enable() override;

private:
    QDBusConnection m_connection;
};
