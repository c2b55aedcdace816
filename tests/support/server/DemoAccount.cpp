/*
 * Fills a test server with one made-up user's data and registers what answers for it. install()
 * runs the area functions one by one; each hands fixed or date-derived JSON to a peer object or a
 * route, and the peers answer from it later. Dates are computed when install() runs, apart from a
 * live meeting's creation time, so a server left running keeps the dates of its start. main() uses
 * a temporary DemoAccount, so handlers registered here must not capture `this`: transform() is
 * static, and the lambdas take what they need by value.
 */
#include "DemoAccount.h"

#include "AccountPeer.h"
#include "AppStylesPeer.h"
#include "AssistantPeer.h"
#include "CapturePeer.h"
#include "CommandsPeer.h"
#include "DictionaryPeer.h"
#include "IntegrationsPeer.h"
#include "OidcPeer.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"
#include "SecretaryPeer.h"
#include "SpeakPeer.h"
#include "SupportPeer.h"
#include "TestServer.h"
#include "TranscribePeer.h"
#include "UsagePeer.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>
#include <QUrl>
#include <QUrlQuery>

namespace {

// One row per voice command that transform() answers with a script. `command` is compared with the
// request's command name, `appName` goes into the script and the payload, and `display` is UTF-8
// text for the answer.
struct ScriptTarget
{
    const char* command;
    const char* appName;
    const char* display;
};

// A new row is enough to support another script command. Its name must differ from "search" and
// "explain", because transform() goes through this table last and a match replaces the answer
// built before.
const ScriptTarget kScriptTargets[] = {
    {"note", "Notes", ""},
    {"event", "Calendar", ""},
    {"reminder", "Reminders", "Напоминание на завтра"},
};

// The dictated text with its first letter capitalised and a full stop at the end.
QString tidied(const QString& text)
{
    // Trimming comes first so that the first and last characters are the ones the next steps look
    // at: "  hello " becomes "Hello.", while "ready?" becomes "Ready?" with no full stop added.
    QString result = text.trimmed();
    // Blank input must leave here, because result[0] below is out of range on an empty string.
    if (result.isEmpty()) {
        return result;
    }
    result[0] = result[0].toUpper();
    if (!result.endsWith(QLatin1Char('.')) && !result.endsWith(QLatin1Char('?')) &&
        !result.endsWith(QLatin1Char('!'))) {
        result += QLatin1Char('.');
    }
    return result;
}

// Builds the part that every action type shares. An action that needs "payload" or "display" has
// them inserted by transform() afterwards.
QJsonObject answer(const QString& result, const QString& original, const QString& actionType)
{
    return {{"result", result}, {"original", original}, {"action_type", actionType}};
}

// The text lands in a comment line of the script, with its double quotes turned into single ones:
// `Buy "milk".` is written as `-- Buy 'milk'.`. The replacement works on a copy, so the caller's
// text keeps its quotes for the "result" field.
QString scriptFor(const ScriptTarget& target, const QString& text)
{
    // Both values go into one arg() call, which fills the placeholders in a single pass. With two
    // chained calls, a "%2" inside the first value would be replaced as well.
    return QStringLiteral("tell application \"%1\"\n  activate\n  -- %2\nend tell")
        .arg(QString::fromLatin1(target.appName), QString(text).replace(QLatin1Char('"'), QLatin1Char('\'')));
}

} // namespace

// Must run before the server starts taking requests, as main() does, so that no client meets a
// half-filled account.
void DemoAccount::install()
{
    installIdentity();
    installProfile();
    installUsage();
    installHealth();
    installVoiceCommands();
    installAppStyles();
    installDictionary();
    installIntegrations();
    installTranscription();
    installAssistant();
    installMeetingCapture();
    installTextTransform();
    installSupport();
}

// One answered ticket with an unread reply, and one resolved.
void DemoAccount::installSupport()
{
    m_support = SupportPeer::install(m_server);
    // Times are relative to now, so the tickets look recent whenever the server is started. They
    // are in UTC, which the ISO text marks with a trailing Z.
    const QString yesterday = QDateTime::currentDateTimeUtc().addDays(-1).toString(Qt::ISODate);
    const QString hourAgo = QDateTime::currentDateTimeUtc().addSecs(-3600).toString(Qt::ISODate);
    // Ids and types are plain ASCII and go through QLatin1String. The text is Cyrillic and needs
    // fromUtf8, since Latin-1 would turn each of its bytes into a character of its own.
    const auto message = [](const char* id, const char* type, const char* text, const QString& at) {
        return QJsonObject{{"id", QLatin1String(id)},
                           {"author_type", QLatin1String(type)},
                           {"author_name", QStringLiteral("Анна")},
                           {"text", QString::fromUtf8(text)},
                           {"created_at", at},
                           {"attachments", QJsonArray{}}};
    };
    m_support->addTicket(
        QJsonObject{{"number", 812},
                    {"category", "billing"},
                    {"subject", QStringLiteral("Как сменить тариф")},
                    {"status", "resolved"},
                    {"has_unread", false},
                    {"created_at", yesterday},
                    {"last_message_at", yesterday},
                    {"messages", QJsonArray{message("d1", "user", "Где меняется тариф?", yesterday)}}});
    // The fields have to agree with each other: "last_message_at" equals the time of the agent's
    // reply, which is the last entry in "messages" and the one that "has_unread" refers to.
    m_support->addTicket(QJsonObject{
        {"number", 845},
        {"category", "bug"},
        {"subject", QStringLiteral("Не вставляется текст в терминал")},
        {"status", "answered"},
        {"has_unread", true},
        {"created_at", yesterday},
        {"last_message_at", hourAgo},
        {"messages",
         QJsonArray{
             message("d2", "user", "Текст распознаётся, но в терминал не попадает.", yesterday),
             message("d3", "agent", "Попробуйте сочетание Ctrl+Shift+V в настройках вставки.", hourAgo)}}});
}

// The subject is a constant, so the user keeps the same identity across server restarts. The name
// comes from kName here and in installProfile(), which keeps the sign-in identity and the account
// profile in agreement.
void DemoAccount::installIdentity()
{
    OidcUser user;
    user.subject = QStringLiteral("8b0e6f4e-2f6a-4d8e-9c3b-5d1a7e0c9f21");
    user.email = QString::fromUtf8(kEmail);
    user.name = QString::fromUtf8(kName);
    m_server.oidc().setUser(user);
}

void DemoAccount::installProfile()
{
    m_server.account().setName(QString::fromUtf8(kName));
}

// A year of made-up but consistent activity up to today: the summary's words are the current
// month's daily words, and the latest sessions fall on the latest active days.
void DemoAccount::installUsage()
{
    // Read once, so that the loop, the month test and the reset countdown agree even if midnight
    // passes meanwhile.
    const QDate today = QDate::currentDate();
    QJsonArray daily;
    QJsonArray sessions;
    qint64 wordsThisMonth = 0;
    // Both ends are included, which makes 366 days, oldest first.
    for (QDate day = today.addDays(-365); day <= today; day = day.addDays(1)) {
        // The numbers depend on the date alone, so a given day has the same activity in every run.
        // For Thursday 2 January 2025 the seed is 2 * 53 + 2025 = 2131, giving 2131 % 900 = 331
        // words, 331 / 150 + 1 = 3 sessions, 331 * 2 / 5 = 132 seconds and activity level 331 /
        // 225 + 1 = 2.
        const int seed = day.dayOfYear() * 53 + day.year();
        // Sundays are idle, and so is a day whose seed divides evenly by 900. Words stay within 0
        // to 899, which keeps the session count at 6 or less and the activity level between 0 and
        // 4.
        const int words = day.dayOfWeek() == 7 ? 0 : seed % 900;
        const int sessionsCount = words == 0 ? 0 : words / 150 + 1;
        daily.append(QJsonObject{{"day", day.toString(Qt::ISODate)},
                                 {"words_used", words},
                                 {"sessions_count", sessionsCount},
                                 {"duration_seconds", words * 2 / 5},
                                 {"activity_level", words == 0 ? 0 : words / 225 + 1}});
        // The year has to be compared too: the range reaches back to the same month of last year,
        // whose words would otherwise be added to this month's total.
        if (day.year() == today.year() && day.month() == today.month()) {
            wordsThisMonth += words;
        }
        // An idle day keeps its zero point in `daily`, so the series has no gaps, but it gets no
        // session.
        if (words == 0) {
            continue;
        }
        // Newest first; the minutes come now as a number, now as a numeric string, as the server
        // sends them.
        const double minutes = words / 120.0;
        // One session is listed for an active day, with an id made from its date, so ids are
        // unique and stay the same between runs.
        QJsonObject session{
            {"id", QStringLiteral("demo-session-%1").arg(day.toString(Qt::ISODate))},
            {"created_at", day.startOfDay(QTimeZone::utc()).addSecs(9 * 3600).toString(Qt::ISODate)},
            {"duration_seconds", words * 2 / 5},
            {"minutes_consumed",
             seed % 2 == 0 ? QJsonValue(minutes) : QJsonValue(QString::number(minutes, 'f', 2))}};
        // Every third seed value leaves the language out, so clients also meet sessions without
        // that key.
        if (seed % 3 != 0) {
            session.insert(QStringLiteral("language"), QStringLiteral("ru"));
        }
        // The loop runs from oldest to newest, so prepending is what puts the newest session
        // first.
        sessions.prepend(session);
    }
    // Going through the first of the month avoids the clamping of addMonths(): 31 January plus one
    // month would be the last day of February, not 1 March or 1 February. The countdown is
    // therefore at least 1, as on 31 January, when the reset is 1 February.
    const QDate nextMonth = QDate(today.year(), today.month(), 1).addMonths(1);

    auto* usage = new UsagePeer(m_server);
    usage->setDailyPoints(daily);
    usage->setSessions(sessions);
    usage->setSummary(QJsonObject{{"words_used", wordsThisMonth},
                                  {"words_limit", 10000},
                                  {"days_until_reset", today.daysTo(nextMonth)}});
}

void DemoAccount::installHealth()
{
    m_server.respondJson("GET", QStringLiteral("/api/health"), 200,
                         QJsonObject{{QStringLiteral("status"), QStringLiteral("ok")}});
}

// None of these names is one that transform() treats specially, so a transform request naming
// "email", "summary" or "translate" gets the tidied text back as a paste. The last command is
// inactive, which gives clients both states to show.
void DemoAccount::installVoiceCommands()
{
    const auto command = [](const char* id, const char* name, const char* title, const char* instruction,
                            bool isActive, qint64 sortOrder) {
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("name"), QLatin1String(name)},
                           {QStringLiteral("display_name"), QString::fromUtf8(title)},
                           {QStringLiteral("description"), QString::fromUtf8(instruction)},
                           {QStringLiteral("is_active"), isActive},
                           {QStringLiteral("sort_order"), sortOrder}};
    };
    CommandsPeer::install(m_server, QJsonArray{command("cmd-email", "email", "Оформи как письмо",
                                                       "Перепиши текст как вежливое деловое письмо", true, 1),
                                               command("cmd-summary", "summary", "Сделай кратко",
                                                       "Сократи текст до трёх предложений", true, 2),
                                               command("cmd-translate", "translate", "Переведи на английский",
                                                       "Переведи текст на английский язык", false, 3)});
}

// The three styles cover different cases: enabled with two apps, disabled with one, and the
// catch-all entry, marked by "is_rest", which lists no apps.
void DemoAccount::installAppStyles()
{
    const auto app = [](const char* bundleID, const char* name) {
        return QJsonObject{{QStringLiteral("bundle_id"), QLatin1String(bundleID)},
                           {QStringLiteral("name"), QLatin1String(name)}};
    };
    const QJsonObject mail{{QStringLiteral("id"), QStringLiteral("style-mail")},
                           {QStringLiteral("name"), QStringLiteral("Почта")},
                           {QStringLiteral("prompt"), QStringLiteral("Пиши вежливо и полными предложениями")},
                           {QStringLiteral("is_enabled"), true},
                           {QStringLiteral("is_rest"), false},
                           {QStringLiteral("apps"), QJsonArray{app("org.mozilla.Thunderbird", "Thunderbird"),
                                                               app("org.gnome.Evolution", "Evolution")}}};
    const QJsonObject chats{{QStringLiteral("id"), QStringLiteral("style-chats")},
                            {QStringLiteral("name"), QStringLiteral("Мессенджеры")},
                            {QStringLiteral("prompt"), QStringLiteral("Коротко, без точки в конце")},
                            {QStringLiteral("is_enabled"), false},
                            {QStringLiteral("is_rest"), false},
                            {QStringLiteral("apps"), QJsonArray{app("org.telegram.desktop", "Telegram")}}};
    const QJsonObject rest{{QStringLiteral("id"), QStringLiteral("style-rest")},
                           {QStringLiteral("name"), QStringLiteral("Остальные приложения")},
                           {QStringLiteral("prompt"), QString()},
                           {QStringLiteral("is_enabled"), false},
                           {QStringLiteral("is_rest"), true},
                           {QStringLiteral("apps"), QJsonArray()}};
    AppStylesPeer::install(m_server, QJsonArray{mail, chats, rest});
}

// Holds one entry of each kind used here, a "term" and a "snippet". The snippet's replacement
// contains a line break, so clients have to cope with text of several lines.
void DemoAccount::installDictionary()
{
    const auto entry = [](const char* id, const char* heard, const char* replacement, const char* kind) {
        return QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                           {QStringLiteral("heard"), QString::fromUtf8(heard)},
                           {QStringLiteral("replacement"), QString::fromUtf8(replacement)},
                           {QStringLiteral("kind"), QLatin1String(kind)},
                           {QStringLiteral("is_enabled"), true}};
    };
    constexpr int kDictionaryLimit = 200;
    DictionaryPeer::install(
        m_server,
        QJsonArray{entry("dict-kestro", "кестро", "Kestro", "term"),
                   entry("dict-sign", "моя подпись", "С уважением,\nДемо Пользователь", "snippet")},
        kDictionaryLimit);
}

void DemoAccount::installIntegrations()
{
    // A JSON Schema for the integration's settings: an object with one string property, "chat_id",
    // that must be present.
    const QJsonObject schema{{QStringLiteral("type"), QStringLiteral("object")},
                             {QStringLiteral("required"), QJsonArray{QStringLiteral("chat_id")}},
                             {QStringLiteral("properties"),
                              QJsonObject{{QStringLiteral("chat_id"),
                                           QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                                                       {QStringLiteral("title"), QStringLiteral("Чат")}}}}}};
    const QJsonObject telegram{
        {QStringLiteral("name"), QStringLiteral("telegram")},
        {QStringLiteral("display_name"), QStringLiteral("Telegram")},
        {QStringLiteral("description"), QStringLiteral("Отправляет надиктованное в чат")},
        {QStringLiteral("integration_type"), QStringLiteral("messenger")},
        {QStringLiteral("fixed_action_type"), QStringLiteral("send_message")},
        {QStringLiteral("renderer_id"), QStringLiteral("telegram")},
        {QStringLiteral("config_schema"), schema},
        {QStringLiteral("is_active"), true}};
    // Starts as a copy, and insert() replaces the value of a key that already exists. All eight
    // keys are replaced below; a key added to `telegram` later would carry over to this entry
    // unless it is replaced here too.
    QJsonObject notes = telegram;
    notes.insert(QStringLiteral("name"), QStringLiteral("notes"));
    notes.insert(QStringLiteral("display_name"), QStringLiteral("Заметки"));
    notes.insert(QStringLiteral("description"), QStringLiteral("Сохраняет надиктованное в заметки"));
    notes.insert(QStringLiteral("integration_type"), QStringLiteral("notes"));
    notes.insert(QStringLiteral("fixed_action_type"), QStringLiteral("create_note"));
    notes.insert(QStringLiteral("renderer_id"), QStringLiteral("notes"));
    // This schema has no properties and requires none, so the entry needs no settings, unlike the
    // one above.
    notes.insert(QStringLiteral("config_schema"),
                 QJsonObject{{QStringLiteral("type"), QStringLiteral("object")}});
    notes.insert(QStringLiteral("is_active"), false);
    IntegrationsPeer::install(m_server, QJsonArray{telegram, notes}, QJsonArray());
}

// Dictation: whatever is said, the demo server "recognises" a fixed phrase, growing while audio
// arrives (about half a second of it per step at 170 ms chunks) once a chunk has held speech
// energy, and final at the end of a dictation (end_session). Silence is heard as nothing, so the
// voice companion, which listens all the time, waits for the person to speak.
void DemoAccount::installTranscription()
{
    auto* peer = new TranscribePeer(m_server, &m_server);
    TranscribePeer::Script script;
    // The counts are chunks received and rise from step to step. Each phrase begins with the one
    // before it, and the final transcript only adds the full stop, so the text grows and is never
    // rewritten.
    script.transcriptsAfterChunks = {{3, QStringLiteral("Проверка")},
                                     {6, QStringLiteral("Проверка диктовки")}};
    script.speechLevel = kSpeechLevel;
    script.finalTranscript = QStringLiteral("Проверка диктовки.");
    peer->setScript(script);
}

// The voice companion: the assistant answers every utterance by repeating it, shows a notice, and
// opens a page when the user speaks of a site; the server voice is a tone as long as the text.
void DemoAccount::installAssistant()
{
    auto* assistant = new AssistantPeer(m_server, &m_server);
    AssistantPeer::Script script;
    // Captures nothing, so it stays valid after the account object is gone. An utterance without a
    // "text" string reads as empty text and is still answered.
    script.answer = [](const QJsonObject& utterance) {
        const QString text = utterance.value(QLatin1String("text")).toString();
        QList<QJsonObject> frames{AssistantPeer::speak(QStringLiteral("Вы сказали: ") + text),
                                  QJsonObject{{"type", "notice"},
                                              {"reply_to", QString()},
                                              {"importance", "progress"},
                                              {"text", QStringLiteral("Получено: ") + text}}};
        // A substring match that ignores case, so inflected forms such as "сайта" and "Сайты"
        // count too. The page is opened in addition to the spoken reply and the notice, as a third
        // frame.
        if (text.contains(QStringLiteral("сайт"), Qt::CaseInsensitive)) {
            frames.append(QJsonObject{{"type", "run_action"},
                                      {"reply_to", QString()},
                                      {"id", "demo-open"},
                                      {"action", "open_url"},
                                      {"params", QJsonObject{{"url", "https://example.org/kes"}}}});
        }
        return frames;
    };
    assistant->setDefaultScript(script);
    new SpeakPeer(m_server, &m_server);
}

// What the secretary makes of a recorded meeting: a title, a summary in two chapters with their
// points, a task and the transcript's lines.
QJsonObject DemoAccount::demoMeetingReport()
{
    // Positions here are in seconds, while the segments below use milliseconds. They have to line
    // up: the second chapter starts at 3 s, where the second segment starts at 3000 ms, and the
    // points at 1 s and 4 s fall inside the first and second segments.
    const QJsonObject summary{
        {"summary_text", "Обсудили план выпуска и распределили задачи."},
        {"key_points", QJsonArray{"Выпуск в пятницу", "Проверка встреч на Linux"}},
        {"decisions", QJsonArray{"Сначала выпускаем запись встреч"}},
        {"chapters", QJsonArray{QJsonObject{{"start_s", 0}, {"title", "Вступление"}},
                                QJsonObject{{"start_s", 3}, {"title", "План выпуска"}}}},
        {"summary_points", QJsonArray{QJsonObject{{"text", "Выпуск назначен на пятницу"}, {"start_s", 1}},
                                      QJsonObject{{"text", "Запись встреч проверена"}, {"start_s", 4}}}},
    };
    // The "speaker_id" of each segment must match an "id" in "speakers"; both segments here belong
    // to "s1".
    return QJsonObject{
        {"title", "Планёрка по выпуску"},
        {"summary", summary},
        {"action_items", QJsonArray{QJsonObject{{"id", "demo-task-1"},
                                                {"title", "Проверить экспорт встречи"},
                                                {"assignee_hint", "Анна"},
                                                {"is_done", false}}}},
        {"speakers", QJsonArray{QJsonObject{{"id", "s1"}, {"label", "Спикер 1"}, {"sort_order", 0}}}},
        {"segments", QJsonArray{QJsonObject{{"speaker_id", "s1"},
                                            {"start_ms", 0},
                                            {"end_ms", 2500},
                                            {"text", "Проверка встречи."}},
                                QJsonObject{{"speaker_id", "s1"},
                                            {"start_ms", 3000},
                                            {"end_ms", 5500},
                                            {"text", "Обсуждаем план выпуска."}}}},
    };
}

// Meetings: each live channel "hears" a fixed phrase, growing with the audio (a step per second
// of 0.1 s chunks); the meeting's reference is the one the client sent, else a fixed new one.
void DemoAccount::installMeetingCapture()
{
    m_secretary = SecretaryPeer::install(m_server);
    m_secretary->setStatusesAfterProcessing({QStringLiteral("processing"), QStringLiteral("completed")});
    m_secretary->setReportAfterProcessing(demoMeetingReport());
    auto* peer = new CapturePeer(m_server, &m_server);
    const QString ref = QStringLiteral("demo-meeting");
    // Captures the shared pointer and not `this`, which keeps the secretary alive for as long as
    // the connection exists. Passing `peer` as the context ends the connection together with the
    // peer.
    QObject::connect(peer, &CapturePeer::connectionOpened, peer, [secretary = m_secretary, ref](int) {
        // The signal can come more than once for the same meeting, for example from a second
        // channel or a reconnect. Only the first one adds it, so the entry is neither duplicated
        // nor set back to "recording".
        if (secretary->hasMeeting(ref)) {
            return;
        }
        secretary->addMeeting({{"public_ref", ref},
                               {"status", "recording"},
                               {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                               {"action_items", QJsonArray()},
                               {"speakers", QJsonArray()},
                               {"segments", QJsonArray()}});
    });
    CapturePeer::Script script;
    // Must be the same reference that the handler above adds, or the meeting being captured would
    // not be the one listed.
    script.newPublicRef = ref;
    script.transcriptsAfterChunks = {{10, QStringLiteral("Проверка")},
                                     {20, QStringLiteral("Проверка встречи")}};
    peer->setScript(script);
}

void DemoAccount::installTextTransform()
{
    // The bearer requirement is given to the route, since transform() does not look at
    // authorisation itself.
    m_server.route("POST", QStringLiteral("/api/text/transform"), &DemoAccount::transform,
                   TestServer::Access::BearerRequired);
}

// Starts from a plain paste answer and replaces it when the command name calls for another action.
// It uses nothing but the request, so equal requests get equal answers.
ScriptedResponse DemoAccount::transform(const RecordedRequest& request)
{
    const std::optional<QJsonObject> body = request.jsonObject();
    // The body must be a JSON object in which both fields are strings. An empty "text" passes and
    // yields an empty result with status 200. "mode" has to be present, but its value does not
    // affect the answer.
    if (!body || !body->value("text").isString() || !body->value("mode").isString()) {
        return ScriptedResponse::json(422, QJsonObject{{"error", "text and mode are required"}});
    }
    const QString selected = body->value("selected_text").toString();
    // A selection takes precedence over the dictated text; an absent or empty one falls back to
    // "text".
    const QString original = selected.isEmpty() ? body->value("text").toString() : selected;
    // A missing command, or one that is not an object, turns into an empty object here, so the
    // name matches no branch and the answer stays a paste.
    const QString command = body->value("command").toObject().value("name").toString();
    const QString result = tidied(original);

    QJsonObject data = answer(result, original, QStringLiteral("paste"));
    if (command == QLatin1String("search")) {
        QUrl url(QStringLiteral("https://search.kestro.local/"));
        // The query takes the trimmed original and not the tidied text: "qt docs" is searched as
        // q=qt%20docs, while the "result" field reads "Qt docs.".
        url.setQuery(QUrlQuery{{QStringLiteral("q"), original.trimmed()}});
        data = answer(result, original, QStringLiteral("open_url"));
        data.insert("payload", QJsonObject{{"url", url.toString(QUrl::FullyEncoded)}});
        data.insert("display", QStringLiteral("Открываю поиск"));
    }
    if (command == QLatin1String("explain")) {
        data = answer(QStringLiteral("Пояснение: ") + result, original, QStringLiteral("show_result"));
    }
    // The names in the table are distinct, so at most one row applies and going on after a match
    // changes nothing.
    for (const ScriptTarget& target : kScriptTargets) {
        if (command != QLatin1String(target.command)) {
            continue;
        }
        data = answer(result, original, QStringLiteral("applescript"));
        data.insert("payload",
                    QJsonObject{{"script", scriptFor(target, result)}, {"app_name", target.appName}});
        data.insert("display", QString::fromUtf8(target.display));
    }
    return ScriptedResponse::json(200, QJsonObject{{"data", data}});
}
