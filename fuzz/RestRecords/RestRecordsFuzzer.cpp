// The records of the REST clients: the voice commands and a detection, the integrations of the
// catalogue and of the user, the dictionary entries and the style groups, each as a single
// answer and as the list answer that holds it, and the body of a refused request. A record that
// decodes must encode (where the client encodes it) to JSON that decodes to the same record, the
// maps of an integration must come back unchanged from the local cache's text form, and a failed
// list read keeps nothing.

#include "Features/Integrations/IntegrationConfigForm.h"
#include "Models/Integrations/CachedIntegration.h"
#include "NamedDecoder.h"
#include "Services/AppStyles/AppStyleGroupJson.h"
#include "Services/Commands/CommandRecordJson.h"
#include "Services/Commands/DetectedCommandJson.h"
#include "Services/Dictionary/DictionaryEntryJson.h"
#include "Services/Integrations/IntegrationRecordJson.h"
#include "Services/Network/JsonReader.h"

#include <array>
#include <cstdlib>

namespace {

template <typename Decode, typename Encode>
void checkRoundTrip(const QJsonObject& object, Decode decode, Encode encode)
{
    const auto record = decode(object);
    if (!record) {
        return;
    }
    const auto again = decode(encode(*record));
    if (!again || !(*again == *record)) {
        std::abort();
    }
}

template <typename Decode>
void decodeRecord(const QByteArray& body, Decode decode)
{
    const auto object = JsonReader::document(body);
    if (object) {
        decode(*object);
    }
}

template <typename T, typename Decode>
void decodeList(const QByteArray& body, const char* key, Decode decode)
{
    const auto object = JsonReader::document(body);
    if (!object) {
        return;
    }
    JsonReader reader(*object);
    const QList<T> items = reader.template list<T>(QLatin1String(key), decode);
    if (reader.failed() && !items.isEmpty()) {
        std::abort();
    }
}

QJsonObject encodeCommand(const CommandRecord& record)
{
    return CommandRecordJson::encode(record);
}

QJsonObject encodeCatalog(const IntegrationCatalogRecord& record)
{
    return IntegrationRecordJson::encode(record);
}

QJsonObject encodeUser(const UserIntegrationRecord& record)
{
    return IntegrationRecordJson::encode(record);
}

// The local cache keeps an integration's maps as JSON text.
void checkCachedMap(const QJsonObject& map)
{
    if (CachedIntegration::decodeMap(CachedIntegration::encodeMap(map)) != map) {
        std::abort();
    }
}

// The settings form reads the schema as sent: every field it makes names a described property,
// and a picker always has an option to show.
void checkSettingsForm(const QJsonObject& schema)
{
    const QJsonObject properties = schema.value(QStringLiteral("properties")).toObject();
    for (const IntegrationConfigField& field : IntegrationConfigForm::fields(schema)) {
        const bool pickerWithoutOptions =
            field.kind == IntegrationConfigField::Kind::stringEnum && field.options.isEmpty();
        if (!properties.value(field.id).isObject() || pickerWithoutOptions) {
            std::abort();
        }
    }
}

// Settings no control changed go back to the server exactly as they came.
void checkUntouchedSettings(const QJsonObject& config)
{
    if (IntegrationConfigForm(config).savedConfig() != config) {
        std::abort();
    }
}

void checkCatalogRecord(const QJsonObject& object)
{
    checkRoundTrip(object, &IntegrationRecordJson::decodeCatalog, &encodeCatalog);
    if (const auto record = IntegrationRecordJson::decodeCatalog(object)) {
        checkCachedMap(record->config_schema);
        checkSettingsForm(record->config_schema);
    }
}

void checkUserRecord(const QJsonObject& object)
{
    checkRoundTrip(object, &IntegrationRecordJson::decodeUser, &encodeUser);
    if (const auto record = IntegrationRecordJson::decodeUser(object)) {
        checkCachedMap(record->config);
        checkUntouchedSettings(record->config);
    }
}

const std::array kDecoders{
    NamedDecoder{"commands",
                 [](const QByteArray& body) {
                     decodeList<CommandRecord>(body, "commands", &CommandRecordJson::decode);
                 }},
    NamedDecoder{"command",
                 [](const QByteArray& body) {
                     decodeRecord(body, [](const QJsonObject& object) {
                         checkRoundTrip(object, &CommandRecordJson::decode, &encodeCommand);
                     });
                 }},
    NamedDecoder{"detection",
                 [](const QByteArray& body) { decodeRecord(body, &DetectedCommandJson::decode); }},
    NamedDecoder{"catalog",
                 [](const QByteArray& body) {
                     decodeList<IntegrationCatalogRecord>(body, "integrations",
                                                          &IntegrationRecordJson::decodeCatalog);
                     decodeRecord(body, &checkCatalogRecord);
                 }},
    NamedDecoder{"integrations",
                 [](const QByteArray& body) {
                     decodeList<UserIntegrationRecord>(body, "integrations",
                                                       &IntegrationRecordJson::decodeUser);
                 }},
    NamedDecoder{"integration", [](const QByteArray& body) { decodeRecord(body, &checkUserRecord); }},
    NamedDecoder{"dictionary",
                 [](const QByteArray& body) {
                     decodeList<DictionaryEntry>(body, "entries", &DictionaryEntryJson::decode);
                 }},
    NamedDecoder{"dictionary_entry",
                 [](const QByteArray& body) { decodeRecord(body, &DictionaryEntryJson::decode); }},
    NamedDecoder{"app_styles",
                 [](const QByteArray& body) {
                     decodeList<AppStyleGroup>(body, "groups", &AppStyleGroupJson::decode);
                 }},
    NamedDecoder{"app_style", [](const QByteArray& body) { decodeRecord(body, &AppStyleGroupJson::decode); }},
    NamedDecoder{"refusal", [](const QByteArray& body) { RestError::httpError(409, body).text(); }},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return NamedDecoder::dispatch(data, size, kDecoders);
}
