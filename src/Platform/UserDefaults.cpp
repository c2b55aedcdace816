/*
 * Stores preferences in an INI file through QSettings and reads them back by type. The constructor
 * first makes sure the path is not a symbolic link, then opens the file. Each typed reader
 * inspects the type of the stored variant and returns nothing when it does not fit, which also
 * covers a missing key, since that yields an invalid variant. Writes go to QSettings first and are
 * then announced by valueChanged.
 */
#include "Platform/UserDefaults.h"

#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

// Settings are never written through a link: QSettings would replace the file the link names. A
// link found at the settings' place is replaced by a private copy of what it named (a plain file
// of a settings file's size), or moved aside when it names anything else, so nothing is lost and
// no other file is written.
void detachLink(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!info.isSymLink()) {
        return;
    }
    const QFileInfo target(info.symLinkTarget());
    constexpr qint64 maxSettingsBytes = 4 * 1024 * 1024;
    QFile named(target.absoluteFilePath());
    // The size is checked before reading, so a link to something huge is not loaded into memory.
    // If any condition fails, including the write of the copy, control falls through to the rename
    // below.
    if (target.isFile() && target.size() <= maxSettingsBytes && named.open(QIODevice::ReadOnly) &&
        PrivateFile::write(filePath, named.read(maxSettingsBytes))) {
        return;
    }
    QFile::rename(filePath, filePath + QStringLiteral(".link-") +
                                QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// The link has to be dealt with before QSettings is given the path.
std::unique_ptr<QSettings> openSettings(const QString& filePath)
{
    detachLink(filePath);
    return std::make_unique<QSettings>(filePath, QSettings::IniFormat);
}

} // namespace

UserDefaults::UserDefaults(const QString& filePath, QObject* parent)
    : QObject(parent), m_settings(openSettings(filePath))
{}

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
    // A value set during this run can come back as a real Bool; one parsed from the INI file is
    // text and is compared below. The match is exact, so "True" and "1" count as unset.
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
    // Text is tried as an integer first because a double is exact only up to 2^53:
    // "9007199254740993" would come back as 9007199254740992.
    if (stored.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 number = stored.toString().toLongLong(&ok);
        if (ok) {
            return number;
        }
    }
    // Takes what is not plain integer text: "12.7" becomes 12.7 here and 12 after the cast, and
    // "1e3" becomes 1000.
    const auto number = doubleValue(key);
    // 2^63: the first double past qint64's range. Anything outside (and NaN) is no stored integer.
    constexpr double limit = 9223372036854775808.0;
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // rejected as well. The check must precede the cast, which is undefined for a double outside
    // the range.
    if (!number || !(*number >= -limit && *number < limit)) {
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
    // QSettings writes a list of one string as plain text, so it reads back as a string and is
    // wrapped into a list again.
    if (stored.typeId() == QMetaType::QString) {
        return QStringList{stored.toString()};
    }
    return std::nullopt;
}

// The signal follows the store, so a directly connected slot that reads the key sees the new
// value.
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

// Also merges in changes other programs made to the file; valueChanged is not emitted for those.
void UserDefaults::sync()
{
    m_settings->sync();
}
