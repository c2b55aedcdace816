#pragma once

#include <QDBusVariant>
#include <QObject>

#include <optional>

// Whether the desktop asks for reduced motion, read from the desktop settings portal
// ("org.gnome.desktop.interface" / "enable-animations") and followed when it changes.
// Motion stays on while the answer is unknown (no portal, no session bus).
class DSReduceMotion : public QObject
{
    Q_OBJECT

public:
    static DSReduceMotion& instance();

    bool isOn() const;
    // A fixed answer that wins over the desktop's (the gallery's --reduce-motion switch);
    // nullopt returns to the desktop setting.
    void setOverride(std::optional<bool> reduceMotion);

    // Interprets the portal's answer: animations disabled means reduced motion.
    static std::optional<bool> fromEnableAnimations(const QVariant& value);

signals:
    void changed(bool reduceMotion);

private slots:
    void onSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    DSReduceMotion();
    void readPortal();
    void setDesktopValue(std::optional<bool> value);

    std::optional<bool> m_desktop;
    std::optional<bool> m_override;
};
