/*
 * Answers the integrations requests from two lists held in memory, the catalogue and the user's
 * records. A request enters at createRequest, which reduces it to a verb, a path and a body;
 * answer picks the list or the change that fits, and change edits a user record. The status and
 * JSON object then go back up and are wrapped in a PreviewNetworkReply. The catalogue stays as the
 * constructor filled it, so only the user's records and the failing flag vary.
 */
#include "IntegrationsPreviewNetwork.h"

#include "PreviewNetworkReply.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrl>

namespace {

const QString kCollection = QStringLiteral("/api/voice-commands/integrations");

QJsonObject previewJson(const char* text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

// The name is read as Latin-1 and must stay ASCII, while the Cyrillic display name and description
// need fromUtf8 to come out intact.
QJsonObject catalogEntry(const char* name, const char* displayName, const char* description,
                         const QJsonObject& schema, bool isActive = true)
{
    return QJsonObject{{QStringLiteral("name"), QLatin1String(name)},
                       {QStringLiteral("display_name"), QString::fromUtf8(displayName)},
                       {QStringLiteral("description"), QString::fromUtf8(description)},
                       {QStringLiteral("integration_type"), QStringLiteral("app")},
                       {QStringLiteral("fixed_action_type"), QStringLiteral("send_text")},
                       {QStringLiteral("renderer_id"), QStringLiteral("default")},
                       {QStringLiteral("config_schema"), schema},
                       {QStringLiteral("is_active"), isActive}};
}

// Copies only the naming and type fields of the catalogue entry; the description and the settings
// schema are found in the catalogue list alone.
QJsonObject userRecordOf(const QJsonObject& entry, bool isEnabled, const QJsonObject& config)
{
    return QJsonObject{
        {QStringLiteral("name"), entry.value(QStringLiteral("name"))},
        {QStringLiteral("display_name"), entry.value(QStringLiteral("display_name"))},
        {QStringLiteral("integration_type"), entry.value(QStringLiteral("integration_type"))},
        {QStringLiteral("fixed_action_type"), entry.value(QStringLiteral("fixed_action_type"))},
        {QStringLiteral("is_enabled"), isEnabled},
        {QStringLiteral("config"), config}};
}

QJsonObject listOf(const QList<QJsonObject>& items)
{
    QJsonArray array;
    for (const QJsonObject& item : items) {
        array.append(item);
    }
    return QJsonObject{{QStringLiteral("integrations"), array}};
}

} // namespace

IntegrationsPreviewNetwork::IntegrationsPreviewNetwork(QObject* parent) : QNetworkAccessManager(parent)
{
    const QJsonObject notesSchema = previewJson(R"({"type":"object","required":["folder"],"properties":{
        "folder":{"type":"string","title":"Папка"},
        "style":{"enum":["Коротко","Подробно"],"title":"Оформление"},
        "date":{"type":"boolean","title":"Добавлять дату"}}})");
    const QJsonObject calendarSchema = previewJson(R"({"type":"object","properties":{
        "duration":{"type":"integer","title":"Длительность, минут"},
        "calendar":{"type":"string","title":"Календарь"}}})");
    m_catalog = {
        catalogEntry("apple_notes", "Заметки",
                     "Сохраняет продиктованный текст новой заметкой в выбранной папке.", notesSchema),
        catalogEntry("calendar", "Календарь", "Создаёт событие: дата, время и название берутся из фразы.",
                     calendarSchema),
        catalogEntry("reminders", "Напоминания", "Ставит напоминание на время, которое вы назвали.",
                     QJsonObject()),
        catalogEntry("telegram", "Телеграм", "Отправляет текст в выбранный чат, не открывая приложение.",
                     QJsonObject()),
        catalogEntry("legacy_mail", "Почта (старая)", "Больше не поддерживается.", QJsonObject(), false),
    };
    // Needs m_catalog filled first, since the records copy from it by index. Reminders and
    // telegram start with no user record, so a first switch of either takes the path in change
    // that creates one.
    m_user = {userRecordOf(m_catalog[0], true, previewJson(R"({"folder":"Входящие","date":true})")),
              userRecordOf(m_catalog[1], false, previewJson(R"({"duration":30})"))};
}

QNetworkReply* IntegrationsPreviewNetwork::createRequest(Operation operation, const QNetworkRequest& request,
                                                         QIODevice* outgoingData)
{
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    // A custom request carries its verb in an attribute; of the built-in operations, PUT keeps its
    // name and the rest are treated as GET.
    const QByteArray verb = operation == CustomOperation
                                ? request.attribute(QNetworkRequest::CustomVerbAttribute).toByteArray()
                            : operation == PutOperation ? QByteArrayLiteral("PUT")
                                                        : QByteArrayLiteral("GET");
    const auto [status, object] = answer(verb, request.url().path(), body);
    return new PreviewNetworkReply(request, operation, status,
                                   QJsonDocument(object).toJson(QJsonDocument::Compact), this);
}

std::pair<int, QJsonObject> IntegrationsPreviewNetwork::answer(const QByteArray& verb, const QString& path,
                                                               const QByteArray& body)
{
    const QJsonObject refused{{QStringLiteral("error"), QStringLiteral("unavailable")}};
    // The failing flag is tested before the path is looked at, so while it is set even a valid
    // path gets 503.
    if (m_failing || !path.startsWith(kCollection)) {
        return {503, refused};
    }
    const QString tail = path.mid(kCollection.size());
    if (verb == "GET" && tail.isEmpty()) {
        return {200, listOf(m_user)};
    }
    if (verb == "GET" && tail == QLatin1String("/catalog")) {
        return {200, listOf(m_catalog)};
    }
    // The last slash splits the tail into a name and an action. For "/apple_notes/enable" it is at
    // index 12, so the name is the 11 characters from index 1 and the action is "enable". A tail
    // with no slash gives -1 and "/enable" gives 0; neither holds a name, so both get 404.
    const qsizetype slash = tail.lastIndexOf(QLatin1Char('/'));
    if (verb != "PUT" || slash <= 0) {
        return {404, refused};
    }
    return change(QUrl::fromPercentEncoding(tail.mid(1, slash - 1).toUtf8()), tail.mid(slash + 1), body);
}

std::pair<int, QJsonObject> IntegrationsPreviewNetwork::change(const QString& name, const QString& action,
                                                               const QByteArray& body)
{
    const auto entry = std::find_if(m_catalog.cbegin(), m_catalog.cend(), [&name](const QJsonObject& item) {
        return item.value(QStringLiteral("name")).toString() == name;
    });
    if (entry == m_catalog.cend()) {
        return {404, QJsonObject{{QStringLiteral("error"), QStringLiteral("not_found")}}};
    }
    auto record = std::find_if(m_user.begin(), m_user.end(), [&name](const QJsonObject& item) {
        return item.value(QStringLiteral("name")).toString() == name;
    });
    // A first change to a catalogue integration creates its record, disabled and with an empty
    // config, and then goes on to the change itself. Appending can invalidate iterators, so record
    // is fetched again.
    if (record == m_user.end()) {
        m_user.append(userRecordOf(*entry, false, QJsonObject()));
        record = std::prev(m_user.end());
    }
    // The new config replaces the old one whole and isn't merged. A body that isn't valid JSON, or
    // has no config object, leaves an empty one.
    if (action == QLatin1String("config")) {
        record->insert(QStringLiteral("config"),
                       QJsonDocument::fromJson(body).object().value(QStringLiteral("config")).toObject());
    } else {
        // The action "enable" switches the record on; any other action that reaches this branch
        // switches it off.
        record->insert(QStringLiteral("is_enabled"), action == QLatin1String("enable"));
    }
    return {200, *record};
}
