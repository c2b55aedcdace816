#pragma once

#include "Platform/AccessibleTree.h"
#include "Services/UIActuation/UIObservation.h"

#include <QJsonObject>
#include <QLockFile>
#include <QRect>
#include <QString>

#include <memory>
#include <optional>

// What agent-desktop remembers between its runs, one file per tool session in the user's private
// temporary folder (0700, the file 0600): the element references of the last snapshot of each
// application (at most kSnapshots applications) and the application acted in last. Runs that
// share the session take turns on the file through a lock file beside it.
//
// A reference is "s<snapshot>e<element>": the snapshot's number within the session and the element's
// number within the snapshot, the same number the snapshot's tree shows. A newer snapshot of the
// same application retires the older one: its references are then refused as stale, never taken
// for the elements that now carry their numbers.
class AgentDesktopSession
{
public:
    static constexpr int kSnapshots = 8;

    // One remembered element: where it lives on the bus, its role word and its frame when read.
    struct Element
    {
        qint64 pid = 0;
        QString app;
        AccessibleRef object;
        QString role;
        std::optional<QRect> frame;
    };

    enum class Lookup
    {
        Found,
        Stale,  // from a snapshot that a newer one replaced
        Unknown // never handed out in this session, or not a reference at all
    };

    // The session named by the value (none: the default session of runs started without one).
    // Nothing when the value is not a session's value or the private folder cannot be had.
    static std::unique_ptr<AgentDesktopSession> open(const std::optional<QString>& value);
    // A new session; nothing when it cannot be made.
    static std::unique_ptr<AgentDesktopSession> start(const QString& name);
    // Ends the session: its file is removed. False when there was no such session.
    static bool end(const QString& value);
    static bool isValue(const QString& value);

    // Whether a file holds this session (the default one always exists once opened).
    bool exists() const;
    const QString& value() const { return m_value; }

    // Keeps a new snapshot of the application, in place of its last one, and returns its number.
    int addSnapshot(qint64 pid, const QString& app, const QHash<int, UIElementRef>& elements);
    static QString reference(int snapshot, int number);
    Lookup find(const QString& reference, Element& element) const;

    // The elements of the application's snapshot (at most kMaxObjects), where they live on the bus.
    // What the file says of them is not taken on trust: another program of the user's could have
    // written it, so their frames and owners are asked of the bus again.
    static constexpr int kMaxObjects = 2000;
    QList<AccessibleRef> objects(qint64 pid) const;

    // The application of the last snapshot or action, if any, as the file says: its callers check
    // it against the live application.
    std::optional<std::pair<qint64, QString>> lastApp() const;
    void setLastApp(qint64 pid, const QString& app);

    // Writes what changed; false when the file could not be written.
    bool save();

private:
    AgentDesktopSession(QString value, QString path);
    static QString folder();
    bool load();

    QString m_value;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    QJsonObject m_state;
};
