/*
 * Translates AT-SPI event names to D-Bus signals and back: signalOf() gives the interface and
 * member for a name, and receive() rebuilds a name from an arriving signal and passes the event to
 * the sink.
 */
#include "Platform/Atspi/AtspiEventReceiver.h"

namespace {

// "text-changed" → "TextChanged".
QString camelCase(const QString& words)
{
    QString joined;
    for (const QString& word : words.split(QLatin1Char('-'), Qt::SkipEmptyParts)) {
        joined += word.left(1).toUpper() + word.mid(1);
    }
    return joined;
}

// "TextChanged" → "text-changed".
QString dashed(const QString& member)
{
    QString words;
    for (const QChar letter : member) {
        // No dash goes before the first letter, so "Object" becomes "object".
        if (letter.isUpper() && !words.isEmpty()) {
            words += QLatin1Char('-');
        }
        words += letter.toLower();
    }
    return words;
}

constexpr auto kEventPrefix = "org.a11y.atspi.Event.";

} // namespace

std::pair<QString, QString> AtspiEventReceiver::signalOf(const QString& kind)
{
    const QStringList fields = kind.split(QLatin1Char(':'));
    if (fields.size() < 2 || fields.constFirst().isEmpty()) {
        return {};
    }
    // With an empty second field the first serves as member too, so "focus:" arrives back as
    // "focus:focus". A third field is ignored.
    const QString member = fields.at(1).isEmpty() ? camelCase(fields.constFirst()) : camelCase(fields.at(1));
    return {QLatin1String(kEventPrefix) + camelCase(fields.constFirst()), member};
}

void AtspiEventReceiver::receive(const QDBusMessage& message)
{
    // Assumes an interface that starts with the prefix; its length is cut off unchecked.
    const QString category = message.interface().mid(int(qstrlen(kEventPrefix)));
    AccessibleEvent event;
    event.kind = dashed(category) + QLatin1Char(':') + dashed(message.member());
    if (!message.arguments().isEmpty()) {
        event.detail = message.arguments().constFirst().toString();
    }
    event.source = {message.service(), message.path()};
    m_sink(event);
}
