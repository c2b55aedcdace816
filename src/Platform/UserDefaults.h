#pragma once

#include <QObject>
#include <QSettings>
#include <QVariant>

#include <memory>
#include <optional>

// The application's preferences: an INI file ($XDG_CONFIG_HOME/Kestro/Kestro.conf by default)
// under the camel-case keys the features name ("isSetupComplete", "showDockIcon", ...).
//
// Reads are typed. The file holds text, so a Boolean key counts as set only when it holds
// "true" or "false" and a number key only when it holds a number; anything else reads as unset
// and the caller falls back to its default. Main thread only.
class UserDefaults : public QObject
{
    Q_OBJECT

public:
    explicit UserDefaults(const QString& filePath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The file the running application uses.
    static QString standardFilePath();

    bool contains(const QString& key) const;
    QVariant value(const QString& key) const;

    std::optional<bool> boolValue(const QString& key) const;
    std::optional<qint64> intValue(const QString& key) const;
    std::optional<double> doubleValue(const QString& key) const;
    std::optional<QString> stringValue(const QString& key) const;
    std::optional<QStringList> stringListValue(const QString& key) const;

    bool boolValue(const QString& key, bool fallback) const { return boolValue(key).value_or(fallback); }
    qint64 intValue(const QString& key, qint64 fallback) const { return intValue(key).value_or(fallback); }
    double doubleValue(const QString& key, double fallback) const { return doubleValue(key).value_or(fallback); }
    QString stringValue(const QString& key, const QString& fallback) const
    {
        return stringValue(key).value_or(fallback);
    }

    void setValue(const QString& key, const QVariant& value);
    void remove(const QString& key);
    void sync();

Q_SIGNALS:
    // Emitted after every write or removal through this object, equal values included.
    void valueChanged(const QString& key);

private:
    std::unique_ptr<QSettings> m_settings;
};
