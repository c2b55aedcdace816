#include "Platform/UserDefaults.h"

#include "Platform/AppPaths.h"

#include <cmath>

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat))
{
}

UserDefaults::~UserDefaults() = default;

QString UserDefaults::standardFilePath()
{
    return AppPaths::config() + QStringLiteral("/Kestro.conf");
}

bool UserDefaults::contains(const QString& key) const
{
    return m_settings->contains(key);
}

QVariant UserDefaults::value(const QString& key) const
{
    return m_settings->value(key);
}

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    const QVariant stored = m_settings->value(key);
    if (stored.typeId() == QMetaType::Bool) {
        return stored.toBool();
    }
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    const QString text = stored.toString();
    if (text == QLatin1String("true")) {
        return true;
    }
    if (text == QLatin1String("false")) {
        return false;
    }
    return std::nullopt;
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    const QVariant stored = m_settings->value(key);
    switch (stored.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return stored.toDouble();
    case QMetaType::QString: {
        bool ok = false;
        const double number = stored.toString().toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> UserDefaults::intValue(const QString& key) const
{
    const QVariant stored = m_settings->value(key);
    if (stored.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 number = stored.toString().toLongLong(&ok);
        if (ok) {
            return number;
        }
    }
    const auto number = doubleValue(key);
    if (!number || !std::isfinite(*number)) {
        return std::nullopt;
    }
    return static_cast<qint64>(*number);
}

std::optional<QString> UserDefaults::stringValue(const QString& key) const
{
    const QVariant stored = m_settings->value(key);
    if (stored.typeId() != QMetaType::QString) {
        return std::nullopt;
    }
    return stored.toString();
}

std::optional<QStringList> UserDefaults::stringListValue(const QString& key) const
{
    const QVariant stored = m_settings->value(key);
    if (stored.typeId() == QMetaType::QStringList) {
        return stored.toStringList();
    }
    if (stored.typeId() == QMetaType::QString) {
        return QStringList{stored.toString()};
    }
    return std::nullopt;
}

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    m_settings->setValue(key, value);
    Q_EMIT valueChanged(key);
}

void UserDefaults::remove(const QString& key)
{
    m_settings->remove(key);
    Q_EMIT valueChanged(key);
}

void UserDefaults::sync()
{
    m_settings->sync();
}
