#include "DemoAccount.h"

#include "AccountPeer.h"
#include "OidcPeer.h"
#include "RecordedRequest.h"
#include "ScriptedResponse.h"
#include "TestServer.h"

#include <QJsonObject>
#include <QUrl>
#include <QUrlQuery>

namespace {

struct ScriptTarget
{
    const char* command;
    const char* appName;
    const char* display;
};

const ScriptTarget kScriptTargets[] = {
    {"note", "Notes", ""},
    {"event", "Calendar", ""},
    {"reminder", "Reminders", "Напоминание на завтра"},
};

// The dictated text with its first letter capitalised and a full stop at the end.
QString tidied(const QString& text)
{
    QString result = text.trimmed();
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

QJsonObject answer(const QString& result, const QString& original, const QString& actionType)
{
    return {{"result", result}, {"original", original}, {"action_type", actionType}};
}

QString scriptFor(const ScriptTarget& target, const QString& text)
{
    return QStringLiteral("tell application \"%1\"\n  activate\n  -- %2\nend tell")
        .arg(QString::fromLatin1(target.appName), QString(text).replace(QLatin1Char('"'), QLatin1Char('\'')));
}

} // namespace

void DemoAccount::install()
{
    installIdentity();
    installProfile();
    installTextTransform();
}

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

void DemoAccount::installTextTransform()
{
    m_server.route("POST", QStringLiteral("/api/text/transform"), &DemoAccount::transform,
                   TestServer::Access::BearerRequired);
}

ScriptedResponse DemoAccount::transform(const RecordedRequest& request)
{
    const std::optional<QJsonObject> body = request.jsonObject();
    if (!body || !body->value("text").isString() || !body->value("mode").isString()) {
        return ScriptedResponse::json(422, QJsonObject{{"error", "text and mode are required"}});
    }
    const QString selected = body->value("selected_text").toString();
    const QString original = selected.isEmpty() ? body->value("text").toString() : selected;
    const QString command = body->value("command").toObject().value("name").toString();
    const QString result = tidied(original);

    QJsonObject data = answer(result, original, QStringLiteral("paste"));
    if (command == QLatin1String("search")) {
        QUrl url(QStringLiteral("https://search.kestro.local/"));
        url.setQuery(QUrlQuery{{QStringLiteral("q"), original.trimmed()}});
        data = answer(result, original, QStringLiteral("open_url"));
        data.insert("payload", QJsonObject{{"url", url.toString(QUrl::FullyEncoded)}});
        data.insert("display", QStringLiteral("Открываю поиск"));
    }
    if (command == QLatin1String("explain")) {
        data = answer(QStringLiteral("Пояснение: ") + result, original, QStringLiteral("show_result"));
    }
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
