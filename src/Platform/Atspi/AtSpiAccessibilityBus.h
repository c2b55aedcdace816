#pragma once

#include "Platform/AccessibilityBus.h"

#include <QDBusConnection>

// The AT-SPI switch of the session: the IsEnabled property of org.a11y.Status on the
// org.a11y.Bus service of the session bus. Desktop settings ("toolkit accessibility") flip the
// same property. Each call blocks until the bus answers or `timeoutMs` has passed.
class AtSpiAccessibilityBus : public AccessibilityBus
{
public:
    // The bus answers at once or not at all; a settings panel must not hang on it.
    static constexpr int kDefaultTimeoutMs = 2000;

    explicit AtSpiAccessibilityBus(QDBusConnection connection = QDBusConnection::sessionBus(),
                                   int timeoutMs = kDefaultTimeoutMs);

    bool isEnabled() const override;
    Result<void, QString> enable() override;

private:
    QDBusConnection m_connection;
    int m_timeoutMs;
};
