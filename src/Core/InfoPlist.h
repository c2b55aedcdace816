#pragma once

#include <QHash>
#include <QString>

#include <optional>

// A property list file in the XML format: a top-level dictionary of keys and values. Only text
// values are kept (<string>); other value types read as absent. Used for the endpoint settings
// that are packaged with the application.
class InfoPlist
{
public:
    // A description is a few KiB; a larger file, a pipe or a device gives an empty one.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Parses the file; an unreadable or malformed file yields an empty list.
    static InfoPlist fromFile(const QString& path);
    static InfoPlist fromData(const QByteArray& data);

    std::optional<QString> string(const QString& key) const;
    bool isEmpty() const { return m_strings.isEmpty(); }

private:
    QHash<QString, QString> m_strings;
};
