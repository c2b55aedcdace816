#pragma once

#include "Features/Integrations/IntegrationConfigField.h"
#include "Shared/Json/AnyCodable.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The model behind an integration's settings sheet: which fields a settings schema yields, and
// the working copy of the settings that the fields read and write. The working copy starts as
// the settings the sheet was opened with; a field writes only when its control is changed, so
// untouched fields, keys the schema does not describe and values of other types are handed
// back exactly as they came. Main thread only.
class IntegrationConfigForm
{
public:
    explicit IntegrationConfigForm(const QJsonObject& initialConfig);

    // The fields of an object schema, sorted by title (localized, case-insensitive); empty for a
    // schema that is not an object schema. Entries the form cannot show are left out.
    static QList<IntegrationConfigField> fields(const QJsonObject& schema);

    // Reads: a value of another type reads as the kind's display value (off, empty text, the
    // first option), which is not written until the control changes.
    bool boolValue(const QString& id) const;
    QString text(const QString& id) const;
    QString numberText(const QString& id) const;
    QString selectedOption(const IntegrationConfigField& field) const;

    void setBool(const QString& id, bool value);
    void setText(const QString& id, const QString& text);
    // Stores the number the whole text (spaces and tabs trimmed) spells in the C locale; empty
    // text removes the key, anything else leaves the stored value as it was.
    void setNumberText(const QString& id, const QString& text);
    void select(const QString& id, const QString& option);

    const AnyCodable::Object& workingCopy() const { return m_config; }
    QJsonObject savedConfig() const;

    // A double as the form shows it: shortest round-trip text, whole values with ".0".
    static QString formatDouble(double value);
    static std::optional<double> parseNumber(const QString& text);

private:
    const AnyCodable* stored(const QString& id) const;

    AnyCodable::Object m_config;
};
