/*
 * Takes requests off the private socket, picks a branch by the command word and sends the reply
 * back under the request's id. Commands that need no session are answered first; the others look
 * the session up before they act. The work object is held by reference and must outlive the
 * server, and so must whatever the replies in progress still use of it.
 */
#include "Services/CodingAgents/TerminalTool/TerminalToolServer.h"

#include "Core/Base/LogCategory.h"
#include "Platform/PrivateRequestSocket.h"
#include "Services/CodingAgents/Tasks/KesTaskManager.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolSocket.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QPointer>

KESTRO_LOGGING_CATEGORY(lcTerminalTool, "TerminalTool")

namespace {

const QString kNotReady = QStringLiteral("ошибка: Kestro не готов");

QByteArray wire(const QString& reply)
{
    return (reply + QLatin1Char('\n')).toUtf8();
}

} // namespace

TerminalToolServer::TerminalToolServer(TerminalToolWork& work, QObject* parent)
    : QObject(parent), m_work(work), m_socket(new PrivateRequestSocket(this))
{
    connect(m_socket, &PrivateRequestSocket::requestReceived, this,
            [this](quint64 id, const QByteArray& bytes) { QCoro::connect(answer(id, bytes), this, [] {}); });
}

TerminalToolServer::~TerminalToolServer()
{
    // The socket is a child object, deleted only later by the QObject destructor, so replies can
    // still go out here. A coroutine that resumes afterwards finds its QPointer null and leaves
    // the socket alone.
    for (const quint64 id : m_socket->pending()) {
        m_socket->reply(id, wire(kNotReady));
    }
}

bool TerminalToolServer::isRunning() const
{
    return m_socket->isListening();
}

void TerminalToolServer::start(const QString& path)
{
    if (m_socket->isListening()) {
        return;
    }
    const QString where = path.isEmpty() ? TerminalToolSocket::path() : path;
    if (m_socket->listen(where)) {
        qCInfo(lcTerminalTool) << "инструмент терминала слушает" << where;
    }
}

void TerminalToolServer::stop()
{
    m_socket->close();
}

// The bytes are taken by value because the signal's reference may be gone once the coroutine
// suspends.
QCoro::Task<void> TerminalToolServer::answer(quint64 id, QByteArray bytes)
{
    QPointer self(this);
    const QString reply = co_await handle(TerminalToolRequest::parse(QString::fromUtf8(bytes)));
    // A wait can last up to a minute, and the server may be deleted meanwhile, its socket with it.
    if (!self) {
        co_return;
    }
    m_socket->reply(id, wire(reply));
}

// Each co_await here is the last step of its branch, so no member is touched after a suspension.
// Keep it so: the server may be gone when the coroutine resumes, and only the caller checks for
// that.
QCoro::Task<QString> TerminalToolServer::handle(std::optional<TerminalToolRequest> request)
{
    if (!request) {
        co_return TerminalToolRequest::usage();
    }
    const QString& command = request->command;
    const QString project = request->project.value_or(QString());
    if (command != QLatin1String("event")) {
        qCInfo(lcTerminalTool).noquote() << "терминал:" << command << project;
    }
    if (command == QLatin1String("event")) {
        // The project line carries the agent's name and perhaps its process: "claude 4242" gives
        // "claude" and 4242. A blank line gives "unknown", and a second word that is no number
        // leaves the process out.
        const QStringList pieces =
            request->project.value_or(QStringLiteral("unknown")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString agent = pieces.isEmpty() ? QStringLiteral("unknown") : pieces.front();
        std::optional<qint32> pid;
        if (pieces.size() > 1) {
            pid = TerminalToolRequest::decimal(pieces.at(1));
        }
        m_work.hookEvent(agent, request->text, pid);
        co_return QStringLiteral("ok");
    }
    if (command == QLatin1String("task")) {
        // Asked for on each request, since the manager is there only while background tasks are
        // available.
        KesTaskManager* tasks = m_work.tasks();
        if (!tasks) {
            co_return QStringLiteral("ошибка: фоновые задачи доступны, только когда Kes включён в режиме "
                                     "собеседника с исполнителями");
        }
        co_return tasks->handle(project, request->text);
    }
    // The sessions' texts are the agents' own: secrets in them are hidden, as in the session logs.
    if (command == QLatin1String("list")) {
        co_return SecretMasker::mask(m_work.list());
    }
    if (command == QLatin1String("paste")) {
        // The text to paste may begin on the project line, so both parts are joined: "Добрый" and
        // "день" become "Добрый день".
        QStringList parts;
        if (!project.isEmpty()) {
            parts.append(project);
        }
        if (!request->text.isEmpty()) {
            parts.append(request->text);
        }
        co_return co_await m_work.paste(parts.join(QLatin1Char(' ')));
    }
    if (command == QLatin1String("screen")) {
        co_return co_await m_work.glance();
    }
    const bool needsSession = command == QLatin1String("last") || command == QLatin1String("wait") ||
                              command == QLatin1String("send") || command == QLatin1String("watch") ||
                              command == QLatin1String("unwatch");
    // Unknown words end here, before the lookup, so they get the usage and not a missing-session
    // reply.
    if (!needsSession) {
        co_return TerminalToolRequest::usage();
    }
    std::optional<TerminalToolWork::Session> session = m_work.session(request->project);
    // Comes before the missing-session check, so a session that has ended gets the same reply as
    // one nobody watches. A watch belongs to a folder, hence the need for `cwd`.
    if (command == QLatin1String("unwatch")) {
        if (session && session->cwd && m_work.unwatch(*session)) {
            co_return QStringLiteral("Больше не слежу за «%1».").arg(session->project);
        }
        co_return QStringLiteral("За этой сессией Kestro не следит.");
    }
    if (!session) {
        co_return m_work.notFound(request->project);
    }
    if (command == QLatin1String("last")) {
        if (session->last) {
            co_return SecretMasker::mask(QStringLiteral("Последний ответ «%1»:\n").arg(session->project) +
                                         *session->last);
        }
        co_return QStringLiteral("У «%1» ещё нет законченного ответа.").arg(session->project);
    }
    if (command == QLatin1String("wait")) {
        // No number means 60 seconds, and the rest is held within 5 to 60: "2" waits 5, "300"
        // waits 60, "soon" waits 60.
        const int seconds =
            std::clamp(TerminalToolRequest::decimal(request->text).value_or(defaultWaitSeconds),
                       minWaitSeconds, maxWaitSeconds);
        co_return co_await m_work.wait(std::move(*session), seconds, request->taskID);
    }
    if (command == QLatin1String("send")) {
        if (request->text.isEmpty()) {
            co_return QStringLiteral("ошибка: пустой текст — нечего отправлять");
        }
        co_return co_await m_work.send(request->text, std::move(*session), request->taskID);
    }
    // Only "watch" is left. A new session command needs its own branch above, or it would start a
    // watch.
    co_return m_work.watch(*session, request->taskID);
}
