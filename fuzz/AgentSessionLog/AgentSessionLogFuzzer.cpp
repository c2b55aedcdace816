// What a coding agent appends to its session log. Following the log never crashes, keeps at most
// the bounded activity, keys every session by its log, and ends the same whether the bytes came
// in one write or in two cut anywhere (the first byte of the input chooses where).
#include "Core/Base/UtcZone.h"
#include "Platform/Fake/FakeFileWatch.h"
#include "QuietLogs.h"
#include "Services/CodingAgents/Sessions/AgentSessionWatcher.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct Followed
{
    QHash<QString, AgentSession> sessions;
    QStringList activity;
    QStringList turns;
    bool working = false;

    bool operator==(const Followed&) const = default;
};

Followed follow(const QString& root, const QList<QByteArray>& writes)
{
    const QString path = root + QStringLiteral("/fuzz.jsonl");
    QFile::remove(path);
    FakeFileWatch files;
    const QDateTime now = QDateTime(QDate(2026, 1, 1), QTime(12, 0), utcZone());
    // Finished turns are handed out at once: the same in both runs.
    AgentSessionWatcher watcher(files, {root, [now] { return now; },
                                        [](std::function<void()> fire) {
                                            fire();
                                            return std::function<void()>([] {});
                                        }});
    Followed followed;
    QObject::connect(&watcher, &AgentSessionWatcher::turnFinished,
                     [&followed](const AgentTurn& turn) { followed.turns.append(turn.text); });
    for (const QByteArray& bytes : writes) {
        QFile file(path);
        if (!file.open(QIODevice::Append) || file.write(bytes) != bytes.size())
            std::abort();
        file.close();
        watcher.changed({path});
    }
    followed.sessions = watcher.sessions();
    for (const auto& entry : watcher.activity())
        followed.activity.append(entry.text);
    followed.working = watcher.isWorking();
    if (followed.activity.size() > AgentSessionWatcher::kMaxActivity)
        std::abort();
    for (auto session = followed.sessions.cbegin(); session != followed.sessions.cend(); ++session) {
        if (session.key() != session->id)
            std::abort();
    }
    return followed;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (QuietLogs::install(), true);
    (void)quiet;
    static QTemporaryDir root;
    if (size == 0 || !root.isValid())
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    const qsizetype cut = bytes.isEmpty() ? 0 : data[0] % (bytes.size() + 1);
    if (follow(root.path(), {bytes}) != follow(root.path(), {bytes.left(cut), bytes.mid(cut)}))
        std::abort();
    return 0;
}
