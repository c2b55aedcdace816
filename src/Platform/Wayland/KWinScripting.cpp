#include "Platform/Wayland/KWinScripting.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace {

constexpr int kKWinAnswerMs = 5000;
constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScriptingInterface = "org.kde.kwin.Scripting";

QDBusMessage scriptingCall(const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1String(KWinScripting::kService),
                                          QLatin1String(kScriptingPath), QLatin1String(kScriptingInterface),
                                          QLatin1String(method));
}

QDBusMessage loadCall(const QString& file, const QString& plugin)
{
    QDBusMessage load = scriptingCall("loadScript");
    load << file << plugin;
    return load;
}

// A loaded script's object: Plasma 6 names it under /Scripting, Plasma 5 at the root. The number
// says which of the two to try.
constexpr int kScriptPaths = 2;

QDBusMessage runCall(int id, int path)
{
    const QString object =
        path == 0 ? QStringLiteral("/Scripting/Script%1").arg(id) : QStringLiteral("/%1").arg(id);
    return QDBusMessage::createMethodCall(QLatin1String(KWinScripting::kService), object,
                                          QStringLiteral("org.kde.kwin.Script"), QStringLiteral("run"));
}

// The script's id from loadScript's answer; the reason when there is none.
std::optional<int> loadedId(const QDBusMessage& answer, QString& failure)
{
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty()) {
        failure = QStringLiteral("loadScript failed: ") + answer.errorName() + QStringLiteral(": ") +
                  answer.errorMessage();
        return std::nullopt;
    }
    const int id = answer.arguments().constFirst().toInt();
    if (id < 0) {
        failure = QStringLiteral("KWin refused to load the script (a script of its name is loaded)");
        return std::nullopt;
    }
    return id;
}

bool isTrue(const QDBusMessage& answer)
{
    return answer.type() == QDBusMessage::ReplyMessage && !answer.arguments().isEmpty() &&
           answer.arguments().constFirst().toBool();
}

QString runFailure(const QDBusMessage& answer)
{
    return QStringLiteral("the loaded script does not run: ") + answer.errorName() + QStringLiteral(": ") +
           answer.errorMessage();
}

void runLoadedScriptLater(const QDBusConnection& bus, int id, int path, QObject* context,
                          std::function<void(KWinScripting::Outcome)> done)
{
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(runCall(id, path), kKWinAnswerMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [bus, watcher, id, path, context, done = std::move(done)] {
                         watcher->deleteLater();
                         const QDBusMessage answer = watcher->reply();
                         if (answer.type() == QDBusMessage::ReplyMessage) {
                             done(std::nullopt);
                         } else if (path + 1 < kScriptPaths) {
                             runLoadedScriptLater(bus, id, path + 1, context, done);
                         } else {
                             done(runFailure(answer));
                         }
                     });
}

} // namespace

KWinScripting::Outcome KWinScripting::loadAndRun(const QString& file, const QString& plugin) const
{
    QString failure;
    const std::optional<int> id =
        loadedId(m_bus.call(loadCall(file, plugin), QDBus::Block, kKWinAnswerMs), failure);
    if (!id) {
        return failure;
    }
    QDBusMessage answer;
    for (int path = 0; path < kScriptPaths; ++path) {
        answer = m_bus.call(runCall(*id, path), QDBus::Block, kKWinAnswerMs);
        if (answer.type() == QDBusMessage::ReplyMessage) {
            return std::nullopt;
        }
    }
    return runFailure(answer);
}

void KWinScripting::loadAndRunLater(const QString& file, const QString& plugin, QObject* context,
                                    std::function<void(Outcome)> done) const
{
    auto* watcher =
        new QDBusPendingCallWatcher(m_bus.asyncCall(loadCall(file, plugin), kKWinAnswerMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context,
                     [bus = m_bus, watcher, context, done = std::move(done)] {
                         watcher->deleteLater();
                         QString failure;
                         const std::optional<int> id = loadedId(watcher->reply(), failure);
                         if (!id) {
                             done(failure);
                             return;
                         }
                         runLoadedScriptLater(bus, *id, 0, context, done);
                     });
}

bool KWinScripting::unload(const QString& plugin) const
{
    return askAbout("unloadScript", plugin);
}

void KWinScripting::unloadLater(const QString& plugin) const
{
    QDBusMessage unload = scriptingCall("unloadScript");
    unload << plugin;
    m_bus.call(unload, QDBus::NoBlock);
}

void KWinScripting::unloadLater(const QString& plugin, QObject* context, std::function<void(bool)> done) const
{
    QDBusMessage unload = scriptingCall("unloadScript");
    unload << plugin;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(unload, kKWinAnswerMs), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [watcher, done = std::move(done)] {
        watcher->deleteLater();
        done(isTrue(watcher->reply()));
    });
}

bool KWinScripting::isLoaded(const QString& plugin) const
{
    return askAbout("isScriptLoaded", plugin);
}

bool KWinScripting::askAbout(const char* method, const QString& plugin) const
{
    QDBusMessage question = scriptingCall(method);
    question << plugin;
    return isTrue(m_bus.call(question, QDBus::Block, kKWinAnswerMs));
}
