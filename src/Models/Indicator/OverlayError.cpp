#include "Models/Indicator/OverlayError.h"

#include <QCoreApplication>

// Built at each showing, so the card speaks the interface language of the moment.
OverlayError OverlayError::microphonePermission()
{
    return OverlayError{
        .icon = QStringLiteral("mic.slash.fill"),
        .title = QCoreApplication::translate("OverlayError", "Нет доступа к микрофону"),
        // Short enough for the card's text column beside its button; the settings say the rest.
        .detail = QCoreApplication::translate(
            "OverlayError",
            "Включите микрофон в настройках звука. Для Flatpak и Snap разрешите доступ к нему."),
        .tone = OverlayError::Tone::Permission,
        .buttonTitle = QCoreApplication::translate("OverlayError", "Открыть настройки"),
        // Desktops share no address for their sound or accessibility panels, so the button opens
        // Kestro's own settings, whose permission rows say the same for the desktop in use.
        .action = OverlayErrorAction::openAppSettings(),
        .card = Card::MicrophonePermission,
    };
}

// What keeps the paste out of other applications depends on the session and may change while the
// application runs (a desktop that declined its keyboard): the card is built at each paste.
OverlayError OverlayError::accessibilityPermission(const QString& advice)
{
    return OverlayError{
        .icon = QStringLiteral("lock.fill"),
        .title = QCoreApplication::translate("OverlayError", "Нужно разрешение «Универсальный доступ»"),
        .detail = advice.isEmpty() ? std::nullopt : std::optional(advice),
        .tone = OverlayError::Tone::Permission,
        .buttonTitle = QCoreApplication::translate("OverlayError", "Открыть настройки"),
        .action = OverlayErrorAction::openAppSettings(),
        .card = Card::AccessibilityPermission,
    };
}

OverlayError OverlayError::connection(const QString& message)
{
    Q_UNUSED(message)
    return OverlayError{
        .icon = QStringLiteral("wifi.slash"),
        .title = QCoreApplication::translate("OverlayError", "Нет соединения с интернетом"),
        .detail = QCoreApplication::translate(
            "OverlayError", "Распознавание недоступно. Проверьте сеть — Kestro продолжит сам."),
        .tone = Tone::Network,
        .buttonTitle = std::nullopt,
        .action = std::nullopt,
        .card = Card::Connection,
    };
}

OverlayError OverlayError::generic(const QString& message)
{
    return OverlayError{
        .icon = QStringLiteral("exclamationmark"),
        .title = message,
        .detail = std::nullopt,
        .tone = Tone::Permission,
        .buttonTitle = std::nullopt,
        .action = std::nullopt,
    };
}

OverlayError OverlayError::inCurrentLanguage() const
{
    switch (card) {
    case Card::MicrophonePermission:
        return microphonePermission();
    case Card::AccessibilityPermission:
        return accessibilityPermission(detail.value_or(QString()));
    case Card::Connection:
        return connection({});
    case Card::Generic:
        break;
    }
    return *this;
}
