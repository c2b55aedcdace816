#pragma once

#include <QString>

#include <optional>

// The running instance's record: a file in the user's runtime folder that the first instance keeps
// locked (flock) for as long as it runs, holding its process id and its session bus. The kernel
// drops the lock with the process, so a held record always names a live instance, whichever bus
// or display the process that asks has. Only the user's own processes can read the folder.
class InstanceRecord
{
public:
    struct Holder
    {
        qint64 pid = 0;
        // Whether the first instance is on a session bus at all, and the address it was given
        // (empty: the session's default bus).
        bool onBus = false;
        QString busAddress;
    };

    // "kestro-instance" in the user's runtime folder (AppPaths::runtime(): the same folder
    // whether or not a terminal has XDG_RUNTIME_DIR); empty when there is none.
    static QString standardPath();

    explicit InstanceRecord(QString path);
    ~InstanceRecord();
    InstanceRecord(const InstanceRecord&) = delete;
    InstanceRecord& operator=(const InstanceRecord&) = delete;

    // Takes the record for this process and writes it; false when another process holds it. A
    // record that cannot be made at all (no runtime folder) is not in the way.
    bool hold(bool onBus, const QString& busAddress);
    void release();
    // The process that holds the record, when another one does.
    std::optional<Holder> holder() const;

private:
    QString m_path;
    int m_descriptor = -1;
};
