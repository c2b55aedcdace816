/*
 * Keeps a session as one JSON object that is read once when the session is opened, changed in
 * memory and written back as a whole by save(). The lock is taken before the read and held until
 * the session object is destroyed, so a run's read, changes and write form one turn. Changes made
 * by addSnapshot() or setLastApp() are lost unless save() follows. References are resolved against
 * the snapshots still kept and the counter "next", which tells retired snapshot numbers from ones
 * never given.
 */
#include "App/AgentDesktop/AgentDesktopSession.h"

#include "Platform/AppPaths.h"
#include "Platform/PrivateFile.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace {

constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;
// A run waits up to five seconds for another run to release the same session; after that open()
// gives nothing.
constexpr int kLockWaitMs = 5000;
// This name fails isValue(), so it cannot clash with a started session's value and is reached only
// by opening without a value.
const QString kDefault = QStringLiteral("default");

// Nine digits at most keep both numbers within int: 999999999 is below 2147483647, so the toInt()
// calls in find() cannot overflow.
const QRegularExpression& referencePattern()
{
    static const QRegularExpression pattern(QStringLiteral("^s([0-9]{1,9})e([0-9]{1,9})$"));
    return pattern;
}

// Four 32-bit random numbers from the system's generator make 32 lower-case hex digits, the form
// isValue() demands. Each is padded to eight digits, so 255 becomes "000000ff"; without the
// padding some values would come out short and be refused by open().
QString newValue()
{
    QString value;
    for (int i = 0; i < 4; ++i) {
        value += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    }
    return value;
}

} // namespace

// The lock's name is built from m_path because the parameter has already been moved from. This
// relies on m_path being declared before m_lock, as members are initialised in declaration order.
AgentDesktopSession::AgentDesktopSession(QString value, QString path)
    : m_value(std::move(value)), m_path(std::move(path)),
      m_lock(std::make_unique<QLockFile>(m_path + ".lock"))
{}

QString AgentDesktopSession::folder()
{
    const QString temporary = AppPaths::temporary();
    if (temporary.isEmpty()) {
        return {};
    }
    const QString path = temporary + QStringLiteral("/agent-desktop");
    return AppPaths::ensureFolder(path, true) ? path : QString();
}

// The value becomes a file name in open(), so the pattern also keeps path separators and dots out
// of it.
bool AgentDesktopSession::isValue(const QString& value)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-f]{32}$"));
    return pattern.match(value).hasMatch();
}

std::unique_ptr<AgentDesktopSession> AgentDesktopSession::open(const std::optional<QString>& value)
{
    if (value && !isValue(*value)) {
        return nullptr;
    }
    const QString place = folder();
    if (place.isEmpty()) {
        return nullptr;
    }
    const QString name = value.value_or(kDefault);
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<AgentDesktopSession> session(
        new AgentDesktopSession(name, place + u'/' + name + QStringLiteral(".json")));
    if (!session->m_lock->tryLock(kLockWaitMs)) {
        return nullptr;
    }
    // The result is not checked: with no readable file the state stays empty and the session still
    // opens. Callers that need an existing session ask exists().
    session->load();
    return session;
}

std::unique_ptr<AgentDesktopSession> AgentDesktopSession::start(const QString& name)
{
    std::unique_ptr<AgentDesktopSession> session = open(newValue());
    if (!session) {
        return nullptr;
    }
    session->m_state = QJsonObject{{QStringLiteral("name"), name}, {QStringLiteral("next"), 1}};
    // Saving creates the file, and that is what makes exists() true for later runs. The move is
    // needed because the conditional expression would otherwise try to copy the unique_ptr.
    return session->save() ? std::move(session) : nullptr;
}

// The file is removed while this run holds the lock, so no other run is between its read and its
// save. The default session cannot be ended here, since its name is not a valid value.
bool AgentDesktopSession::end(const QString& value)
{
    std::unique_ptr<AgentDesktopSession> session = open(value);
    if (!session || !session->exists()) {
        return false;
    }
    return QFile::remove(session->m_path);
}

bool AgentDesktopSession::load()
{
    const auto bytes = PrivateFile::read(m_path, kMaxFileBytes);
    if (!bytes) {
        return false;
    }
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject()) {
        return false;
    }
    m_state = document.object();
    return true;
}

bool AgentDesktopSession::exists() const
{
    return m_value == kDefault || QFile::exists(m_path);
}

bool AgentDesktopSession::save()
{
    return bool(PrivateFile::write(m_path, QJsonDocument(m_state).toJson(QJsonDocument::Compact)));
}

// Example: with "next" 4 and snapshots 3 (pid 100) and 2 (pid 200) kept, a new snapshot of pid 100
// gets number 4, "next" becomes 5 and snapshot 3 is dropped. Numbers are not reused, which is how
// find() recognises s3e1 as stale afterwards.
int AgentDesktopSession::addSnapshot(qint64 pid, const QString& app, const QHash<int, UIElementRef>& elements)
{
    // A missing or non-numeric counter counts as 1, and zero or less is raised to 1, because
    // find() accepts only positive snapshot numbers as once given.
    const int snapshot = std::max(1, m_state.value(QLatin1String("next")).toInt(1));
    m_state.insert(QStringLiteral("next"), snapshot + 1);
    QJsonArray kept;
    for (const QJsonValue& entry : m_state.value(QLatin1String("snapshots")).toArray()) {
        if (entry.toObject().value(QLatin1String("pid")).toInteger() != pid) {
            kept.append(entry);
        }
    }
    // Makes room for the entry appended below: with eight other applications kept, the first goes
    // and seven plus the new one make eight. New entries go to the end, so the first is the oldest
    // snapshot.
    while (kept.size() >= kSnapshots) {
        kept.removeFirst();
    }
    QJsonObject records;
    for (auto it = elements.cbegin(); it != elements.cend(); ++it) {
        // A record is read back by position: service, path, role, then x, y, width and height if
        // there is a frame. Its length is therefore 3 or 7, and find() and objects() depend on
        // this order.
        QJsonArray record{it->element.service, it->element.path, it->role};
        if (it->frame) {
            record.append(it->frame->x());
            record.append(it->frame->y());
            record.append(it->frame->width());
            record.append(it->frame->height());
        }
        records.insert(QString::number(it.key()), record);
    }
    kept.append(QJsonObject{{QStringLiteral("snapshot"), snapshot},
                            {QStringLiteral("pid"), pid},
                            {QStringLiteral("app"), app},
                            {QStringLiteral("elements"), records}});
    m_state.insert(QStringLiteral("snapshots"), kept);
    setLastApp(pid, app);
    return snapshot;
}

QString AgentDesktopSession::reference(int snapshot, int number)
{
    return QStringLiteral("s%1e%2").arg(snapshot).arg(number);
}

// The element is filled in only when the result is Found; otherwise it is left as the caller
// passed it.
AgentDesktopSession::Lookup AgentDesktopSession::find(const QString& reference, Element& element) const
{
    const QRegularExpressionMatch match = referencePattern().match(reference);
    if (!match.hasMatch()) {
        return Lookup::Unknown;
    }
    const int snapshot = match.captured(1).toInt();
    // Going through int drops leading zeros, so "s3e012" looks up the key "12" that addSnapshot()
    // wrote.
    const QString number = QString::number(match.captured(2).toInt());
    for (const QJsonValue& entry : m_state.value(QLatin1String("snapshots")).toArray()) {
        const QJsonObject taken = entry.toObject();
        if (taken.value(QLatin1String("snapshot")).toInt() != snapshot) {
            continue;
        }
        const QJsonArray record = taken.value(QLatin1String("elements")).toObject().value(number).toArray();
        if (record.size() < 3) {
            return Lookup::Unknown;
        }
        element.pid = taken.value(QLatin1String("pid")).toInteger();
        element.app = taken.value(QLatin1String("app")).toString();
        element.object = AccessibleRef{record.at(0).toString(), record.at(1).toString()};
        element.role = record.at(2).toString();
        element.frame = record.size() >= 7 ? std::optional(QRect(record.at(3).toInt(), record.at(4).toInt(),
                                                                 record.at(5).toInt(), record.at(6).toInt()))
                                           : std::nullopt;
        return Lookup::Found;
    }
    // With "next" at 5 and snapshot 2 no longer kept, s2e1 is stale, while s5e1 is unknown because
    // number 5 has not been given yet. Snapshots pushed out by the limit on applications count as
    // stale too.
    return snapshot > 0 && snapshot < m_state.value(QLatin1String("next")).toInt(1) ? Lookup::Stale
                                                                                    : Lookup::Unknown;
}

QList<AccessibleRef> AgentDesktopSession::objects(qint64 pid) const
{
    QList<AccessibleRef> objects;
    for (const QJsonValue& entry : m_state.value(QLatin1String("snapshots")).toArray()) {
        const QJsonObject taken = entry.toObject();
        if (taken.value(QLatin1String("pid")).toInteger() != pid) {
            continue;
        }
        for (const QJsonValue& value : taken.value(QLatin1String("elements")).toObject()) {
            const QJsonArray record = value.toArray();
            if (objects.size() >= kMaxObjects) {
                return objects;
            }
            if (record.size() >= 2) {
                objects.append(AccessibleRef{record.at(0).toString(), record.at(1).toString()});
            }
        }
    }
    return objects;
}

std::optional<std::pair<qint64, QString>> AgentDesktopSession::lastApp() const
{
    const QJsonObject last = m_state.value(QLatin1String("last")).toObject();
    const qint64 pid = last.value(QLatin1String("pid")).toInteger();
    // A session without a "last" entry reads as pid 0, which ends up here as no application.
    if (pid <= 0) {
        return std::nullopt;
    }
    return std::pair(pid, last.value(QLatin1String("app")).toString());
}

void AgentDesktopSession::setLastApp(qint64 pid, const QString& app)
{
    m_state.insert(QStringLiteral("last"),
                   QJsonObject{{QStringLiteral("pid"), pid}, {QStringLiteral("app"), app}});
}
