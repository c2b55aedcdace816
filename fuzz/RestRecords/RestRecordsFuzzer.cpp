// The records of the REST clients: the voice commands and a detection, the integrations of the
// catalogue and of the user, the dictionary entries and the style groups, each as a single
// answer and as the list answer that holds it, and the body of a refused request. A record that
// decodes must encode (where the client encodes it) to JSON that decodes to the same record, the
// maps of an integration must come back unchanged from the local cache's text form, and a failed
// list read keeps nothing.

#include "FuzzInput.h"
#include "Models/Integrations/CachedIntegration.h"
#include "QuietLogs.h"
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

void checkCatalogRecord(const QJsonObject& object)
{
    checkRoundTrip(object, &IntegrationRecordJson::decodeCatalog, &encodeCatalog);
    if (const auto record = IntegrationRecordJson::decodeCatalog(object)) {
        checkCachedMap(record->config_schema);
    }
}

void checkUserRecord(const QJsonObject& object)
{
    checkRoundTrip(object, &IntegrationRecordJson::decodeUser, &encodeUser);
    if (const auto record = IntegrationRecordJson::decodeUser(object)) {
        checkCachedMap(record->config);
    }
}

struct Decoder
{
    const char* name;
    void (*run)(const QByteArray& body);
};

const std::array kDecoders{
    Decoder{"commands",
            [](const QByteArray& body) {
                decodeList<CommandRecord>(body, "commands", &CommandRecordJson::decode);
            }},
    Decoder{"command",
            [](const QByteArray& body) {
                decodeRecord(body, [](const QJsonObject& object) {
                    checkRoundTrip(object, &CommandRecordJson::decode, &encodeCommand);
                });
            }},
    Decoder{"detection", [](const QByteArray& body) { decodeRecord(body, &DetectedCommandJson::decode); }},
    Decoder{"catalog",
            [](const QByteArray& body) {
                decodeList<IntegrationCatalogRecord>(body, "integrations",
                                                     &IntegrationRecordJson::decodeCatalog);
                decodeRecord(body, &checkCatalogRecord);
            }},
    Decoder{"integrations",
            [](const QByteArray& body) {
                decodeList<UserIntegrationRecord>(body, "integrations", &IntegrationRecordJson::decodeUser);
            }},
    Decoder{"integration", [](const QByteArray& body) { decodeRecord(body, &checkUserRecord); }},
    Decoder{"dictionary",
            [](const QByteArray& body) {
                decodeList<DictionaryEntry>(body, "entries", &DictionaryEntryJson::decode);
            }},
    Decoder{"dictionary_entry",
            [](const QByteArray& body) { decodeRecord(body, &DictionaryEntryJson::decode); }},
    Decoder{"app_styles",
            [](const QByteArray& body) {
                decodeList<AppStyleGroup>(body, "groups", &AppStyleGroupJson::decode);
            }},
    Decoder{"app_style", [](const QByteArray& body) { decodeRecord(body, &AppStyleGroupJson::decode); }},
    Decoder{"refusal", [](const QByteArray& body) { RestError::httpError(409, body).text(); }},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    const FuzzInput input = FuzzInput::split(data, size);
    for (const Decoder& decoder : kDecoders) {
        if (input.decoder == decoder.name) {
            decoder.run(input.body);
        }
    }
    return 0;
}
