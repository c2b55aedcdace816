#pragma once

#include "Core/Base/Result.h"

#include <QDateTime>
#include <QString>

#include <optional>

// One conversation's note in the vault's "Сессии" folder. The file does not exist until the first
// exchange is appended.
struct SessionNote
{
    QString path;
    QDateTime startedAt;
    // The name of the newest session note that existed when this one was made.
    std::optional<QString> previous;
    qint64 turns = 0;

    bool isEmpty() const { return turns == 0; }
    // Appends one exchange (writing the header first at the first one) and counts it, whether or
    // not it reached the disk.
    void append(const QString& user, const QString& kes);
    // The header written at the first exchange.
    QString header() const;
};

// The companion's memory vault: a folder of Markdown notes an outside note-taking application can
// open. The index note "Kes.md", one session note per conversation in "Сессии" and the agent's
// knowledge notes in "Знания". Folders are private (0700) and the files this class writes are
// private (0600) and never written through a link. Synchronous file work on the caller's thread.
class KesMemory
{
public:
    static constexpr auto indexName = "Kes.md";
    static constexpr auto sessionsName = "Сессии";
    static constexpr auto knowledgeName = "Знания";
    static constexpr int recentSessions = 3;
    static constexpr int indexLimit = 6000;
    static constexpr int summaryLimit = 1500;
    static QString indexTemplate();

    explicit KesMemory(QString root) : m_root(std::move(root)) {}
    // The vault of the running application: "Kestro/Память Kes" in the user's data folder.
    static KesMemory standard();

    const QString& root() const { return m_root; }
    QString index() const;
    QString sessions() const;
    QString knowledge() const;

    // Creates the two folders (and the root) and writes the index template when there is no index
    // note; an existing one is never changed. Stops at the first failure with its description.
    Result<void, QString> prepare() const;
    // The memory section of the agent's instructions.
    QString instructions() const;
    // A new note named after `startedAt` ("yyyy-MM-dd HH-mm", numbered from 2 when taken); writes
    // nothing.
    SessionNote newSessionNote(const QDateTime& startedAt = QDateTime::currentDateTime()) const;
    // The last message to the agent: write the summary into the note and update the memory.
    static QString closingRequest(const QString& notePath);

    // The summary section of a session note's text, if it has one.
    static std::optional<QString> summary(const QString& noteText);
    // Trimmed, and cut to `limit` characters with a marker when longer.
    static QString clip(const QString& text, qsizetype limit);
    // The session notes' file names, newest first.
    QStringList sessionFileNames() const;

private:
    QString m_root;
};
