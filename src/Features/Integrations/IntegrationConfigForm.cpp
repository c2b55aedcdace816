/*
 * Translates between a JSON settings schema, a map of settings and the texts and switches of a
 * form. fields() turns the schema into a sorted list of fields; the getters and setters then use a
 * field's id as the key into m_config. A getter falls back to a default when the value is absent
 * or of another type. savedConfig() returns the whole map, so settings that have no field are
 * carried through.
 */
#include "Features/Integrations/IntegrationConfigForm.h"

#include "Models/Integrations/IntegrationConfigSecrets.h"

#include <QCollator>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <locale.h>

namespace {

const QString kType = QStringLiteral("type");

// Gives no value for a type without a matching control, such as "array", or for a list of type
// names; fieldOf() then drops the property.
std::optional<IntegrationConfigField::Kind> kindOfType(const QJsonValue& type)
{
    using Kind = IntegrationConfigField::Kind;
    const QString name = type.toString();
    if (!type.isString()) {
        return std::nullopt;
    }
    if (name == QLatin1String("boolean")) {
        return Kind::boolean;
    }
    if (name == QLatin1String("number") || name == QLatin1String("integer")) {
        return Kind::number;
    }
    if (name == QLatin1String("string")) {
        return Kind::string;
    }
    return std::nullopt;
}

// Skips items that are not strings, so ["a", 1, "b"] gives a and b. A value that is not an array
// gives an empty list.
QStringList stringsOf(const QJsonValue& value)
{
    QStringList strings;
    for (const QJsonValue& item : value.toArray()) {
        if (item.isString()) {
            strings.append(item.toString());
        }
    }
    return strings;
}

std::optional<IntegrationConfigField> fieldOf(const QString& key, const QJsonValue& value,
                                              const QSet<QString>& required)
{
    if (!value.isObject()) {
        return std::nullopt;
    }
    const QJsonObject property = value.toObject();
    const QJsonValue title = property.value(QStringLiteral("title"));
    // The key stands in for a missing title; the members not listed here keep their defaults.
    IntegrationConfigField field{key, title.isString() ? title.toString() : key};
    field.required = required.contains(key);
    field.options = stringsOf(property.value(QStringLiteral("enum")));
    // Options win over the declared type: a property with string options becomes a picker even
    // without a "type". An enum such as [1, 2] yields no strings and falls through to the type
    // below.
    if (!field.options.isEmpty()) {
        field.kind = IntegrationConfigField::Kind::stringEnum;
        return field;
    }
    const auto kind = kindOfType(property.value(kType));
    if (!kind) {
        return std::nullopt;
    }
    field.kind = *kind;
    // Only free text can be secret; numbers, switches and pickers keep the default of false.
    field.secret =
        *kind == IntegrationConfigField::Kind::string && IntegrationConfigSecrets::isSecret(property);
    return field;
}

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Strips spaces and tabs only. A line break stays in the text, so parseNumber() turns down a
// number followed by one.
QString trimmedOfBlanks(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start))) {
        ++start;
    }
    while (end > start && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

locale_t cLocale()
{
    // Created on first use and kept for the life of the process. It fixes the decimal point as "."
    // whatever locale the process runs in.
    static const locale_t locale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return locale;
}

} // namespace

IntegrationConfigForm::IntegrationConfigForm(const QJsonObject& initialConfig)
{
    const auto decoded = AnyCodable::fromJsonValue(QJsonValue(initialConfig));
    // If the conversion fails or yields something other than an object, m_config stays empty and
    // the getters give their defaults.
    if (decoded && std::holds_alternative<AnyCodable::Object>(decoded->value())) {
        m_config = std::get<AnyCodable::Object>(decoded->value());
    }
}

QList<IntegrationConfigField> IntegrationConfigForm::fields(const QJsonObject& schema)
{
    const QJsonValue type = schema.value(kType);
    const QJsonValue properties = schema.value(QStringLiteral("properties"));
    if (!type.isString() || type.toString() != QLatin1String("object") || !properties.isObject()) {
        return {};
    }
    const QStringList requiredKeys = stringsOf(schema.value(QStringLiteral("required")));
    const QSet<QString> required(requiredKeys.begin(), requiredKeys.end());
    QList<IntegrationConfigField> fields;
    const QJsonObject entries = properties.toObject();
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        // A property that cannot be shown is left out of the form, but its stored value remains in
        // m_config.
        if (auto field = fieldOf(it.key(), it.value(), required)) {
            fields.append(std::move(*field));
        }
    }
    QCollator collator{QLocale()};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Fields whose titles compare equal, such as "Port" and "port", keep the order of their keys,
    // in which QJsonObject iterates.
    std::stable_sort(fields.begin(), fields.end(),
                     [&collator](const IntegrationConfigField& lhs, const IntegrationConfigField& rhs) {
                         return collator.compare(lhs.title, rhs.title) < 0;
                     });
    return fields;
}

// The pointer leads into m_config, so it must not be kept across a call that changes the map. Null
// means that there is no entry.
const AnyCodable* IntegrationConfigForm::stored(const QString& id) const
{
    const auto it = m_config.constFind(id);
    return it == m_config.cend() ? nullptr : &it.value();
}

bool IntegrationConfigForm::boolValue(const QString& id) const
{
    const AnyCodable* value = stored(id);
    const bool* flag = value ? std::get_if<bool>(&value->value()) : nullptr;
    // Only a stored boolean true counts; the string "true" gives false.
    return flag && *flag;
}

QString IntegrationConfigForm::text(const QString& id) const
{
    const AnyCodable* value = stored(id);
    const QString* string = value ? std::get_if<QString>(&value->value()) : nullptr;
    return string ? *string : QString();
}

QString IntegrationConfigForm::numberText(const QString& id) const
{
    const AnyCodable* value = stored(id);
    if (!value) {
        return {};
    }
    // An integer 8080 shows as 8080, a double of the same value as 8080.0. Since setNumberText()
    // stores doubles, a typed 8080 reads back in the second form.
    if (const auto* integer = std::get_if<std::int64_t>(&value->value())) {
        return QString::number(*integer);
    }
    if (const auto* number = std::get_if<double>(&value->value())) {
        return formatDouble(*number);
    }
    return {};
}

QString IntegrationConfigForm::selectedOption(const IntegrationConfigField& field) const
{
    const AnyCodable* value = stored(field.id);
    if (const QString* string = value ? std::get_if<QString>(&value->value()) : nullptr) {
        return *string;
    }
    // The first option is only reported here and enters m_config through select(). With no options
    // the result is an empty string.
    return field.options.value(0);
}

void IntegrationConfigForm::setBool(const QString& id, bool value)
{
    m_config.insert(id, AnyCodable(AnyCodable::Value(value)));
}

void IntegrationConfigForm::setText(const QString& id, const QString& text)
{
    // An empty text is stored as an empty string and, unlike in setNumberText(), does not remove
    // the entry.
    m_config.insert(id, AnyCodable(AnyCodable::Value(text)));
}

void IntegrationConfigForm::setNumberText(const QString& id, const QString& text)
{
    const QString trimmed = trimmedOfBlanks(text);
    // A valid number is stored, a blank text removes the entry, and anything else leaves the last
    // value: after "12", typing "12x" keeps 12.
    if (const auto number = parseNumber(trimmed)) {
        m_config.insert(id, AnyCodable(AnyCodable::Value(*number)));
        return;
    }
    if (trimmed.isEmpty()) {
        m_config.remove(id);
    }
}

void IntegrationConfigForm::select(const QString& id, const QString& option)
{
    m_config.insert(id, AnyCodable(AnyCodable::Value(option)));
}

QJsonObject IntegrationConfigForm::savedConfig() const
{
    return AnyCodable(AnyCodable::Value(m_config)).toJsonValue().toObject();
}

QString IntegrationConfigForm::formatDouble(double value)
{
    char buffer[64];
    // Writes the shortest digits that read back as the same double, with no terminating zero,
    // hence the length taken from result.ptr.
    const auto result = std::to_chars(std::begin(buffer), std::end(buffer), value);
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    // A bare whole number gets a fraction, so 5 becomes "5.0", while "0.5" and "1e+30" stay as
    // they are.
    const bool spelledOut = text.contains(QLatin1Char('.')) || text.contains(QLatin1Char('e')) ||
                            text.contains(QLatin1String("inf")) || text.contains(QLatin1String("nan"));
    return spelledOut ? text : text + QStringLiteral(".0");
}

std::optional<double> IntegrationConfigForm::parseNumber(const QString& text)
{
    // strtod would skip leading white space of its own (line breaks too); the text must be the
    // number alone.
    if (text.isEmpty() || text.front().isSpace()) {
        return std::nullopt;
    }
    const QByteArray bytes = text.toUtf8();
    char* end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale());
    // The number must reach the last byte: "12px" stops after 12 and "1,5" at the comma, so both
    // are turned down.
    if (end != bytes.constData() + bytes.size()) {
        return std::nullopt;
    }
    return value;
}
