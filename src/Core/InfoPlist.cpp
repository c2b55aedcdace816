#include "Core/InfoPlist.h"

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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return fromData(file.readAll());
}

InfoPlist InfoPlist::fromData(const QByteArray& data)
{
    InfoPlist plist;
    QXmlStreamReader xml(data);
    // Find the top-level <dict> under <plist>.
    while (xml.readNextStartElement()) {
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
            skipValue(xml);
        }
        key = QString();
    }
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
