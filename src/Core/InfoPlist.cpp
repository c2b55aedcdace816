/*
 * Turns XML into a flat table of text values in one forward pass. Both ways of loading end in the
 * same parser, which pairs each key with the element right after it. Lookups then tell an absent
 * key from an empty text.
 */
#include "Core/InfoPlist.h"

#include "Platform/PrivateFile.h"

#include <QFile>
#include <QXmlStreamReader>

namespace {

void skipValue(QXmlStreamReader& xml)
{
    xml.skipCurrentElement();
}

} // namespace

InfoPlist InfoPlist::fromFile(const QString& path)
{
    // The bundle's own copy is a resource; any other is a file on the disk, read within the bound.
    if (path.startsWith(QLatin1Char(':'))) {
        QFile resource(path);
        return resource.open(QIODevice::ReadOnly) ? fromData(resource.read(kMaxBytes)) : InfoPlist();
    }
    const auto bytes = PrivateFile::read(path, kMaxBytes, PrivateFile::Links::follow);
    return bytes ? fromData(*bytes) : InfoPlist();
}

InfoPlist InfoPlist::fromData(const QByteArray& data)
{
    InfoPlist plist;
    QXmlStreamReader xml(data);
    // Find the top-level <dict> under <plist>.
    while (xml.readNextStartElement()) {
        // Continuing without a skip descends into the element, so the next start element read is
        // its child.
        if (xml.name() == QLatin1String("plist")) {
            continue;
        }
        if (xml.name() == QLatin1String("dict")) {
            break;
        }
        xml.skipCurrentElement();
    }
    if (xml.name() != QLatin1String("dict")) {
        return {};
    }
    QString key;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("key")) {
            key = xml.readElementText();
            continue;
        }
        if (xml.name() == QLatin1String("string") && !key.isNull()) {
            plist.m_strings.insert(key, xml.readElementText());
        } else {
            // Skipping the whole subtree keeps keys inside a nested dictionary from being taken
            // for top-level ones.
            skipValue(xml);
        }
        // A key serves one value: in key A, string x, string y, the y is skipped.
        key = QString();
    }
    // An error midway discards the pairs already collected.
    if (xml.hasError()) {
        return {};
    }
    return plist;
}

std::optional<QString> InfoPlist::string(const QString& key) const
{
    const auto it = m_strings.constFind(key);
    if (it == m_strings.constEnd()) {
        return std::nullopt;
    }
    return *it;
}
