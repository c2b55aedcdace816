#pragma once

#include "Platform/ScreenCastSession.h"
#include "Platform/Wayland/PortalRequest.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QDBusPendingCallWatcher;
class UserDefaults;

// The desktop portal's screen cast (org.freedesktop.portal.ScreenCast): one session at a time,
// made, given its sources and started, which shows the desktop's own picker, then the PipeWire
// remote of the chosen stream. The session is kept with persist_mode 2: the restore token the
// portal hands back is saved in the preferences and offered at the next start, so the desktop may
// skip its picker. Every portal request goes through PortalRequest (its Response signal followed
// from before the call goes out). Main thread only.
class ScreenCastPortal : public QObject, public ScreenCastSession
{
    Q_OBJECT

public:
    static constexpr char kRestoreTokenKey[] = "screenCastRestoreToken";

    // The one stream of a started session.
    struct Stream
    {
        quint32 nodeId = 0;
        QSize size;
        // 1 a monitor, 2 a window, 4 a virtual screen.
        uint sourceType = 1;
    };

    struct Outcome
    {
        enum class Kind
        {
            Started,
            Cancelled,
            Refused,
            Failed,
        };
        Kind kind = Kind::Failed;
        Stream stream;
        // The sentence shown to the user when the session did not start.
        QString message;
    };
    using Done = std::function<void(const Outcome&)>;

    ScreenCastPortal(QDBusConnection bus, UserDefaults& defaults, QObject* parent = nullptr);
    ~ScreenCastPortal() override;

    // Ends any session first. `done` runs once, on the main thread, unless close() comes first.
    void open(Done done);
    // Closes the session (the desktop stops sharing) and forgets an open() under way.
    void close() override;

    bool hasSession() const { return !m_sessionPath.isEmpty() && m_remote.isValid(); }
    int duplicateRemote() const override;
    // Follows sessionEnded().
    QMetaObject::Connection onEnded(std::function<void(const QString& message)> ended) override;

signals:
    // The started session ended without close(): the desktop closed it or the portal went away.
    void sessionEnded(const QString& message);

private slots:
    void onSessionClosed();
    void onPortalGone();

private:
    enum class Step
    {
        Idle,
        Asking,
        Creating,
        Selecting,
        Starting,
        Opening,
        Running,
    };

    static const char* stepName(Step step);
    void setStep(Step step);
    void request(const QString& method, const QVariantList& arguments, QVariantMap options);
    // The answer to a request of this attempt; one that comes after close() or a new open() is dropped.
    PortalRequest::Done answerer(const QString& method);
    // A plain call of this attempt, its reply handled on the main thread unless close() came first.
    void whenAnswered(const QDBusMessage& call, std::function<void(const QDBusPendingCallWatcher&)> handle);
    void answered(const QString& method, uint response, const QVariantMap& results);
    void createSession();
    void selectSources();
    void startSession();
    void openRemote();
    void finish(const Outcome& outcome);
    void fail(Outcome::Kind kind, const QString& message);
    void endSession(const QString& message);
    void forgetSession();

    QDBusConnection m_bus;
    UserDefaults& m_defaults;
    Step m_step = Step::Idle;
    quint64 m_attempt = 0;
    uint m_cursorModes = 0;
    QString m_sessionPath;
    std::optional<Stream> m_stream;
    QDBusUnixFileDescriptor m_remote;
    Done m_done;
};
