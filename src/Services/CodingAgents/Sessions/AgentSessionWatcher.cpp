/*
 * Follows the JSON-lines session logs under a root folder and turns them into session states, a
 * list of activities and finished turns. start() notes each log's size as its offset, replays the
 * tails of recent logs through preload() and then connects the file watcher to changed(). From
 * there readNewLines() passes complete lines to handle(), which gathers the pieces of an answer in
 * m_pending. A delayed flush() joins them and emits turnFinished. preload() and handle() share the
 * record readers, so a change to one of those affects both replayed and live records.
 */
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LenientJson.h"
#include "Core/Base/LogCategory.h"
#include "Services/CodingAgents/Programs/AgentPrograms.h"
#include "Services/CodingAgents/Programs/AgentText.h"
#include "Services/ContextEngine/ContextRecords.h"
#include "Services/ContextEngine/SecretMasker.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <algorithm>

// The agents' session logs are part of the voice companion's story: one category with it.
KESTRO_LOGGING_CATEGORY(lcAgentSessions, "VoiceLayer")

namespace {

// One read of an appended region takes at most this much; a longer region is read in steps.
constexpr qint64 kMaxReadBytes = 4 * 1024 * 1024;
constexpr qsizetype kCommandCharacters = 80;
constexpr qsizetype kSessionIdCharacters = 8;

// Only an explicit true counts; a missing value or one of another type leaves the record in the
// main conversation.
bool isSidechain(const QJsonObject& record)
{
    const QJsonValue value = record.value(QLatin1StringView("isSidechain"));
    return value.isBool() && value.toBool();
}

// A missing stop_reason yields an empty optional, which never equals the string, so such a piece
// leaves the turn open.
bool endsTurn(const QJsonObject& message)
{
    return LenientJson::string(message, QLatin1StringView("stop_reason")) == QStringLiteral("end_turn");
}

// The JSON objects of the non-empty lines, in order; other lines are skipped.
QList<QJsonObject> recordsIn(QByteArrayView bytes)
{
    QList<QJsonObject> records;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // A last line without a feed still counts, and `end + 1` then ends the loop. For
        // "{}\n\n[]" the object at 0 is kept, the empty line at 3 is skipped, and the array at 4
        // is parsed but dropped.
        if (end < 0)
            end = bytes.size();
        if (end > start) {
            const QJsonDocument document =
                QJsonDocument::fromJson(bytes.sliced(start, end - start).toByteArray());
            if (document.isObject())
                records.append(document.object());
        }
        start = end + 1;
    }
    return records;
}

QString fileNameOf(const QJsonObject& input)
{
    const auto path = LenientJson::string(input, QLatin1StringView("file_path"));
    return path ? ContextText::lastPathComponent(*path) : QStringLiteral("файл");
}

// Tool names are matched exactly. An Edit block with file_path "/a/b.cpp" gives "правит b.cpp"; a
// name not listed here is shown as it is, and a missing one as "?".
QString activityPhrase(const QJsonObject& block)
{
    const QString name = LenientJson::string(block, QLatin1StringView("name")).value_or(QStringLiteral("?"));
    const QJsonObject input = LenientJson::member(block, QLatin1StringView("input")).value_or(QJsonObject());
    static const QStringList edits{QStringLiteral("Edit"), QStringLiteral("Write"),
                                   QStringLiteral("MultiEdit"), QStringLiteral("NotebookEdit")};
    if (edits.contains(name))
        return QStringLiteral("правит ") + fileNameOf(input);
    if (name == QStringLiteral("Read"))
        return QStringLiteral("читает ") + fileNameOf(input);
    if (name == QStringLiteral("Bash")) {
        const auto description = LenientJson::string(input, QLatin1StringView("description"));
        const auto command = LenientJson::string(input, QLatin1StringView("command"));
        // The description wins and is not shortened; only a bare command is cut. With neither, the
        // phrase ends after its colon.
        const QString what =
            description ? *description : (command ? leftGraphemes(*command, kCommandCharacters) : QString());
        return QStringLiteral("запускает: ") + what;
    }
    if (name == QStringLiteral("Grep") || name == QStringLiteral("Glob"))
        return QStringLiteral("ищет в коде");
    if (name == QStringLiteral("WebFetch") || name == QStringLiteral("WebSearch"))
        return QStringLiteral("ищет в интернете");
    if (name == QStringLiteral("Agent") || name == QStringLiteral("Task"))
        return QStringLiteral("запустил субагента");
    return QStringLiteral("инструмент ") + name;
}

} // namespace

// The root is kept both as given and as resolved: start() needs to know whether it was given at
// all, because only an empty one is resolved again.
AgentSessionWatcher::AgentSessionWatcher(FileWatch& files, Options options, QObject* parent)
    : QObject(parent), m_givenRoot(options.root),
      m_root(QDir::cleanPath(options.root.isEmpty() ? defaultRoot() : options.root)),
      m_now(std::move(options.now)), m_scheduleFlush(std::move(options.scheduleFlush)), m_watcher(files)
{
    if (!m_now)
        m_now = [] { return QDateTime::currentDateTimeUtc(); };
    // The default timers are children of this object, while a scheduler passed in the options
    // keeps its tasks wherever it likes; both are reached through the cancel function they return.
    if (!m_scheduleFlush)
        m_scheduleFlush = [this](std::function<void()> fire) { return startFlushTimer(std::move(fire)); };
}

// Flushes still waiting are cancelled while the members they would use are alive.
AgentSessionWatcher::~AgentSessionWatcher()
{
    for (const auto& cancel : std::as_const(m_flushTasks))
        cancel();
}

QString AgentSessionWatcher::defaultRoot()
{
    return AgentPrograms::claudeConfigDir() + QStringLiteral("/projects");
}

QDateTime AgentSessionWatcher::now() const
{
    return m_now();
}

void AgentSessionWatcher::start()
{
    // The login environment, read after the application started, may name another folder.
    m_root = QDir::cleanPath(m_givenRoot.isEmpty() ? defaultRoot() : m_givenRoot);
    if (!QFileInfo::exists(m_root)) {
        qCInfo(lcAgentSessions).noquote()
            << QStringLiteral("журналов Claude Code нет (%1) — агент не отслеживается").arg(m_root);
        return;
    }
    const QDateTime startedAt = now();
    QList<std::pair<QString, QDateTime>> candidates;
    QDirIterator entries(m_root, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString path = entries.next();
        if (!path.endsWith(QStringLiteral(".jsonl")))
            continue;
        // Every log gets an offset, also those too old to replay; otherwise its first change would
        // read it from byte 0 and report old turns as new. A log that appears later has no entry
        // and is read from its start.
        m_offsets[path] = fileSize(path);
        const QDateTime modified = entries.fileInfo().lastModified();
        const QDateTime when = modified.isValid() ? modified : AgentSession::distantPast();
        // A modification time ahead of the clock gives a negative distance and so counts as
        // recent.
        if (when.msecsTo(startedAt) < kReplayedAgeSeconds * 1000)
            candidates.append({path, when});
    }
    m_sessions.clear();
    // Oldest first, so the newest log is replayed last and decides m_isWorking and m_lastTurn,
    // which all logs share.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    // Only the newest kReplayedLogs candidates are replayed; the lower bound of 0 covers a shorter
    // list.
    const qsizetype first = std::max<qsizetype>(0, candidates.size() - kReplayedLogs);
    for (qsizetype i = first; i < candidates.size(); ++i)
        preload(candidates.at(i).first);
    Q_EMIT sessionsChanged();

    // Dropping the earlier connection keeps a repeated start() from handling each change twice.
    disconnect(m_following);
    m_following = connect(&m_watcher, &FileWatcher::filesChanged, this, &AgentSessionWatcher::changed);
    m_watcher.watch({m_root});
    qCInfo(lcAgentSessions).noquote()
        << QStringLiteral("слежу за сессиями агента: %1 журналов").arg(m_offsets.size());
}

// The watcher goes quiet first, so no change arrives for state that is being cleared. Offsets,
// activities and the last turn are kept; start() takes the offsets anew for the logs it finds.
void AgentSessionWatcher::stop()
{
    m_watcher.stop();
    disconnect(m_following);
    for (const auto& cancel : std::as_const(m_flushTasks))
        cancel();
    m_flushTasks.clear();
    m_pending.clear();
    m_overlong.clear();
    m_sessions.clear();
    Q_EMIT sessionsChanged();
}

QList<AgentSession> AgentSessionWatcher::recentSessions() const
{
    QList<AgentSession> list = m_sessions.values();
    // Newest first; sessions with equal times come in no fixed order.
    std::sort(list.begin(), list.end(),
              [](const AgentSession& a, const AgentSession& b) { return a.updatedAt > b.updatedAt; });
    return list;
}

// The pointer reaches into m_sessions, so it must not be kept across anything that may change that
// container, such as the next record, start() or stop().
const AgentSession* AgentSessionWatcher::session(const QString& id) const
{
    const auto found = m_sessions.constFind(id);
    return found == m_sessions.cend() ? nullptr : &found.value();
}

qint64 AgentSessionWatcher::fileSize(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.size() : 0;
}

// Rebuilds a session from the last kReplayedBytes of its log. It works without m_pending and the
// flush delay, since the records are already there, and it does not emit turnFinished, so old
// turns are not announced again.
void AgentSessionWatcher::preload(const QString& path)
{
    const qint64 size = fileSize(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const qint64 start = size > kReplayedBytes ? size - kReplayedBytes : 0;
    file.seek(start);
    QByteArray bytes = file.read(size - start);
    if (start > 0) {
        // The first line was cut by the window.
        const qsizetype firstFeed = bytes.indexOf('\n');
        bytes = firstFeed < 0 ? QByteArray() : bytes.mid(firstFeed + 1);
    }
    QStringList turnTexts;
    QString requestID;
    for (const QJsonObject& record : recordsIn(bytes)) {
        if (isSidechain(record))
            continue;
        touchSession(path, record);
        const auto type = LenientJson::string(record, QLatin1StringView("type"));
        if (type == QStringLiteral("user")) {
            if (isInterruption(record)) {
                interrupted(path);
                turnTexts.clear();
                continue;
            }
            // User records without text of their own, such as tool results, neither start a turn
            // nor drop the texts collected so far.
            if (!isHumanMessage(record))
                continue;
            m_isWorking = true;
            turnTexts.clear();
            AgentSession& session = m_sessions[path];
            session.isWorking = true;
            session.waitingForUser = false;
            continue;
        }
        const auto message = LenientJson::member(record, QLatin1StringView("message"));
        if (type != QStringLiteral("assistant") || !message)
            continue;
        const QString rid = LenientJson::string(record, QLatin1StringView("requestId")).value_or(QString());
        // Pieces of one answer share a request identifier. When it changes, the earlier texts are
        // dropped, so texts "a" and "b" of one request followed by "c" of the next, which ends the
        // turn, leave "c" as the turn's text.
        if (rid != requestID) {
            requestID = rid;
            turnTexts.clear();
        }
        recordActivity(*message, timestamp(record), path);
        turnTexts.append(texts(*message));
        // An end without any text leaves the last turn and the session as they are.
        if (endsTurn(*message) && !turnTexts.isEmpty()) {
            const QString text = turnTexts.join(QLatin1Char('\n'));
            m_lastTurn.emplace(
                text, LenientJson::string(record, QLatin1StringView("cwd")),
                LenientJson::string(record, QLatin1StringView("sessionId")).value_or(QString()));
            m_isWorking = false;
            finishSession(path, text);
        }
    }
    qCInfo(lcAgentSessions).noquote()
        << QStringLiteral("сессия агента: действий %1, последний ход %2 симв., работает: %3")
               .arg(m_activity.size())
               .arg(m_lastTurn ? graphemeCount(m_lastTurn->text) : 0)
               .arg(m_isWorking ? 1 : 0);
}

void AgentSessionWatcher::changed(const QStringList& paths)
{
    // One read takes in everything appended so far, so a path reported several times is read once.
    const QSet<QString> unique(paths.begin(), paths.end());
    for (const QString& path : unique) {
        if (path.endsWith(QStringLiteral(".jsonl")))
            readNewLines(path);
    }
}

// Reads from the stored offset up to the last feed and leaves the unfinished rest for later. With
// offset 100, size 150 and the last feed at index 29 of the 50 bytes read, the offset becomes 130
// and the last 20 bytes are read again with the next growth.
void AgentSessionWatcher::readNewLines(const QString& path)
{
    const quint64 size = fileSize(path);
    quint64 offset = m_offsets.value(path, 0);
    // Nothing was added, or the log became shorter; in that case following goes on from its new
    // end. A mark for a line being passed over no longer fits the content and is removed.
    if (offset >= size) {
        m_offsets[path] = size;
        m_overlong.remove(path);
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_offsets[path] = size;
        m_overlong.remove(path);
        return;
    }
    while (offset < size) {
        file.seek(qint64(offset));
        const QByteArray bytes = file.read(qint64(std::min<quint64>(size - offset, kMaxReadBytes)));
        // Without this return a read that yields nothing would repeat forever, as the offset would
        // not move.
        if (bytes.isEmpty())
            return;
        const qsizetype lastFeed = bytes.lastIndexOf('\n');
        if (lastFeed < 0) {
            if (bytes.size() < kMaxReadBytes)
                return; // the line is not complete yet: it is read whole with the next growth
            // A line longer than one read is never handled; its bytes are passed over.
            m_overlong.insert(path);
            offset += quint64(bytes.size());
            m_offsets[path] = offset;
            continue;
        }
        offset += quint64(lastFeed) + 1;
        // Stored before the lines are handled, so bytes already taken are not read a second time.
        m_offsets[path] = offset;
        QByteArrayView complete(bytes.constData(), lastFeed + 1);
        // The block starts inside the line being passed over, so everything up to its first feed
        // is that line's tail. The feed is sure to be found because the block ends with one;
        // nothing is left when it is the only one.
        if (m_overlong.remove(path))
            complete = complete.sliced(complete.indexOf('\n') + 1);
        handleLines(complete, path);
    }
}

void AgentSessionWatcher::handleLines(QByteArrayView bytes, const QString& path)
{
    for (const QJsonObject& record : recordsIn(bytes)) {
        handle(record, path);
        // Sent after each record, also after one that handle() skipped, so listeners must tolerate
        // a signal without a change.
        Q_EMIT sessionsChanged();
    }
}

// Applies one live record. A user record sets the session's state and drops the collected answer;
// an assistant record marks the session as working, records its tool calls and adds its texts to
// the pending answer.
void AgentSessionWatcher::handle(const QJsonObject& record, const QString& path)
{
    if (isSidechain(record))
        return;
    touchSession(path, record);
    const auto type = LenientJson::string(record, QLatin1StringView("type"));
    if (type == QStringLiteral("user")) {
        if (isInterruption(record)) {
            interrupted(path);
        } else if (isHumanMessage(record)) {
            m_isWorking = true;
            AgentSession& session = m_sessions[path];
            session.isWorking = true;
            session.waitingForUser = false;
        }
        // What was collected belongs to an answer the user has moved past.
        m_pending.remove(path);
        return;
    }
    const auto message = LenientJson::member(record, QLatin1StringView("message"));
    if (type != QStringLiteral("assistant") || !message)
        return;
    m_isWorking = true;
    m_sessions[path].isWorking = true;
    recordActivity(*message, timestamp(record), path);

    const QString requestID = LenientJson::string(record, QLatin1StringView("requestId")).value_or(QString());
    auto entry = m_pending.find(path);
    // A new request replaces the unfinished answer of the previous one. The folder and the session
    // identifier are taken from the first piece and stay for the whole answer.
    if (entry == m_pending.end() || entry->requestID != requestID) {
        entry = m_pending.insert(
            path, Pending{requestID,
                          {},
                          false,
                          LenientJson::string(record, QLatin1StringView("cwd")),
                          LenientJson::string(record, QLatin1StringView("sessionId")).value_or(QString())});
    }
    entry->texts.append(texts(*message));
    // Once set, the mark stays for the entry, so a later piece of the same request starts the
    // delay anew and its text still joins the turn.
    if (endsTurn(*message))
        entry->ended = true;
    if (entry->ended)
        scheduleFlush(path);
}

// Creates the session on its first record and fills in what the record carries; a missing folder
// or identifier leaves the earlier value. Both readers call it before anything that looks the
// session up.
void AgentSessionWatcher::touchSession(const QString& path, const QJsonObject& record)
{
    auto session = m_sessions.find(path);
    if (session == m_sessions.end())
        session = m_sessions.insert(path, AgentSession{.id = path});
    if (const auto cwd = LenientJson::string(record, QLatin1StringView("cwd")))
        session->cwd = *cwd;
    if (const auto id = LenientJson::string(record, QLatin1StringView("sessionId")))
        session->sessionID = *id;
    const QDateTime at = timestamp(record);
    // Records can come out of order, so only a later time is taken.
    if (at > session->updatedAt)
        session->updatedAt = at;
}

QDateTime AgentSessionWatcher::timestamp(const QJsonObject& record) const
{
    // The internet date-time with a fraction of a second and a zone; nothing else is read as a time.
    static const QRegularExpression form(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d+(Z|[+-]\d{2}:\d{2})$)"));
    const auto text = LenientJson::string(record, QLatin1StringView("timestamp"));
    // "2024-05-01T10:20:30.123Z" is read as written; the same text without ".123" does not match,
    // and the current time is used instead. A record without a usable time therefore moves its
    // session to the present.
    if (!text || !form.match(*text).hasMatch())
        return now();
    const QDateTime at = QDateTime::fromString(*text, Qt::ISODateWithMs);
    return at.isValid() ? at : now();
}

// Recognised by a flag or by the text the agent writes in the user's place, such as "[Request
// interrupted by user for tool use]". The content may be a plain string or a list of blocks, and
// texts() reads only the latter.
bool AgentSessionWatcher::isInterruption(const QJsonObject& record)
{
    if (record.value(QLatin1StringView("interruptedByCancel")).toBool())
        return true;
    const auto message = LenientJson::member(record, QLatin1StringView("message"));
    if (!message)
        return false;
    const QJsonValue content = message->value(QLatin1StringView("content"));
    const QStringList written = content.isString() ? QStringList{content.toString()} : texts(*message);
    // The check for an empty list is needed because all_of is true for one, which would turn a
    // record holding only tool results into an interruption.
    return !written.isEmpty() && std::all_of(written.begin(), written.end(), [](const QString& text) {
        return text.startsWith(QLatin1StringView("[Request interrupted by user")) &&
               text.endsWith(QLatin1Char(']'));
    });
}

// Ends the turn without a finished answer: the session waits for the user, but its last texts
// stay.
void AgentSessionWatcher::interrupted(const QString& path)
{
    m_isWorking = false;
    AgentSession& session = m_sessions[path];
    session.isWorking = false;
    session.waitingForUser = true;
}

bool AgentSessionWatcher::isHumanMessage(const QJsonObject& record)
{
    // An interruption carries text too and would pass the checks below as something the user
    // wrote.
    if (isInterruption(record))
        return false;
    const auto message = LenientJson::member(record, QLatin1StringView("message"));
    if (!message)
        return false;
    const QJsonValue content = message->value(QLatin1StringView("content"));
    if (content.isString())
        return true;
    const QJsonArray blocks = content.toArray();
    // One text block is enough; a list with only other blocks, such as tool results, is not a
    // message from a person.
    return std::any_of(blocks.begin(), blocks.end(), [](const QJsonValue& block) {
        return LenientJson::string(block.toObject(), QLatin1StringView("type")) == QStringLiteral("text");
    });
}

// Content that is a plain string converts to an empty array and so gives no texts. Blocks of other
// types are passed over, and the order of the text blocks is kept.
QStringList AgentSessionWatcher::texts(const QJsonObject& message)
{
    QStringList result;
    const QJsonArray blocks = message.value(QLatin1StringView("content")).toArray();
    for (const QJsonValue& value : blocks) {
        const QJsonObject block = value.toObject();
        if (LenientJson::string(block, QLatin1StringView("type")) != QStringLiteral("text"))
            continue;
        if (const auto text = LenientJson::string(block, QLatin1StringView("text")))
            result.append(*text);
    }
    return result;
}

// Turns each tool call into a masked phrase, adds it to the shared list and shows it as the
// session's last text. With several calls in one message the last one stays visible; a message
// without calls leaves the session untouched.
void AgentSessionWatcher::recordActivity(const QJsonObject& message, const QDateTime& at,
                                         const std::optional<QString>& path)
{
    const QJsonArray blocks = message.value(QLatin1StringView("content")).toArray();
    for (const QJsonValue& value : blocks) {
        const QJsonObject block = value.toObject();
        if (LenientJson::string(block, QLatin1StringView("type")) != QStringLiteral("tool_use"))
            continue;
        const QString phrase = SecretMasker::mask(activityPhrase(block));
        m_activity.append(Activity{at, phrase, path});
        if (!path)
            continue;
        // The session is only looked up, not created, so touchSession() has to come first.
        const auto session = m_sessions.find(*path);
        if (session == m_sessions.end())
            continue;
        session->lastText = phrase;
        session->isWorking = true;
        session->waitingForUser = false;
    }
    // The list is shared by all logs and trimmed from its front, so a busy log can push out the
    // entries of a quiet one.
    if (m_activity.size() > kMaxActivity)
        m_activity.remove(0, m_activity.size() - kMaxActivity);
}

// Both texts are masked here, so callers pass the joined answer as it was read. The short one is
// the answer's first line that is not blank.
void AgentSessionWatcher::finishSession(const QString& path, const QString& text)
{
    const auto session = m_sessions.find(path);
    if (session == m_sessions.end())
        return;
    session->isWorking = false;
    session->waitingForUser = true;
    session->lastText = SecretMasker::mask(AgentText::firstLine(text));
    session->lastTurnText = SecretMasker::mask(text);
}

// Each log has at most one flush waiting: the previous one is cancelled and its cancel function
// replaced. The entry stays after the flush has run, so a cancel function must tolerate being
// called late.
void AgentSessionWatcher::scheduleFlush(const QString& path)
{
    if (const auto previous = m_flushTasks.find(path); previous != m_flushTasks.end())
        (*previous)();
    // A scheduler given from outside may still fire after this object is gone; the guarded pointer
    // turns that call into nothing.
    QPointer<AgentSessionWatcher> self(this);
    m_flushTasks.insert(path, m_scheduleFlush([self, path] {
                            if (self)
                                self->flush(path);
                        }));
}

std::function<void()> AgentSessionWatcher::startFlushTimer(std::function<void()> fire)
{
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, fire = std::move(fire)] {
        // Deletion is only requested here and happens back in the event loop, so the timer
        // outlives the call to `fire`.
        timer->deleteLater();
        fire();
    });
    timer->start(kFlushDelay);
    // The guarded pointer becomes null once the timer is deleted, so cancelling after it has fired
    // does nothing.
    return [timer = QPointer<QTimer>(timer)] {
        if (!timer)
            return;
        timer->stop();
        timer->deleteLater();
    };
}

// Closes the answer collected for a log. A user record may have removed it, or a new request
// replaced it, since the flush was scheduled; then there is no ended entry and nothing is
// reported.
void AgentSessionWatcher::flush(const QString& path)
{
    const auto entry = m_pending.constFind(path);
    if (entry == m_pending.constEnd() || !entry->ended)
        return;
    // Copied because the removal below invalidates the iterator.
    const Pending reply = *entry;
    m_pending.remove(path);
    m_isWorking = false;
    const QString text = reply.texts.join(QLatin1Char('\n')).trimmed();
    if (text.isEmpty())
        return;
    m_lastTurn.emplace(text, reply.cwd, reply.session);
    finishSession(path, text);
    // The session is already updated when either signal goes out, so a listener to turnFinished
    // finds it waiting for the user.
    Q_EMIT sessionsChanged();
    qCInfo(lcAgentSessions).noquote() << QStringLiteral("агент закончил ход: %1 симв., сессия %2")
                                             .arg(graphemeCount(text))
                                             .arg(leftGraphemes(reply.session, kSessionIdCharacters));
    Q_EMIT turnFinished(AgentTurn(text, reply.cwd, reply.session));
}

// Describes one log, or all of them when no path is given: a line with the time and state, then
// the latest activities, oldest first.
QString AgentSessionWatcher::activitySummary(const std::optional<QString>& sessionPath) const
{
    const auto session = sessionPath ? m_sessions.constFind(*sessionPath) : m_sessions.constEnd();
    // Without a path, or for a log that has no session, the state shared by all logs is used.
    const bool working = session != m_sessions.constEnd() ? session->isWorking : m_isWorking;
    const QString timeFormat = QStringLiteral("HH:mm:ss");
    QStringList lines{QStringLiteral("Сейчас ") + now().toLocalTime().toString(timeFormat) +
                      QStringLiteral(". Агент: ") +
                      (working ? QStringLiteral("работает (ход не закончен)")
                               : QStringLiteral("закончил ход, ждёт пользователя"))};
    QList<Activity> entries;
    for (const Activity& entry : m_activity) {
        if (!sessionPath || entry.path == sessionPath)
            entries.append(entry);
    }
    // The tail is taken after filtering, so activities of other logs do not use up the
    // kSummaryEntries places.
    for (const Activity& entry : entries.mid(std::max<qsizetype>(0, entries.size() - kSummaryEntries))) {
        lines.append(QStringLiteral("- ") + entry.at.toLocalTime().toString(timeFormat) + QLatin1Char(' ') +
                     entry.text);
    }
    return lines.join(QLatin1Char('\n'));
}
