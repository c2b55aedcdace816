#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// org.freedesktop.portal.Desktop with the ScreenCast interface, on a connection of its own to the
// test session's bus, answering as the test tells it: each request (CreateSession, SelectSources,
// Start) replies with its Request path and then answers by the Response signal there, as the
// desktop does; Start hands back one stream and a new restore token; OpenPipeWireRemote connects
// to the PipeWire socket the test names. The desktop's own ends are played by closeSession() (the
// Session's Closed signal) and vanish() (the portal's name goes away).
class FakeScreenCastPortal : public QDBusVirtualObject
{
    Q_OBJECT

public:
    struct Stream
    {
        quint32 nodeId = 0;
        QSize size;
        uint sourceType = 1;
    };

    FakeScreenCastPortal();
    ~FakeScreenCastPortal() override;

    bool isRegistered() const { return m_registered; }
    void vanish();

    // The response of the next Start: 0 the user chose, 1 the picker was cancelled, 2 refused.
    void answerStart(uint response) { m_startResponse = response; }
    void setStream(const Stream& stream) { m_stream = stream; }
    // AvailableCursorModes: 1 hidden, 2 embedded in the pictures, 4 as metadata.
    void setCursorModes(uint modes) { m_cursorModes = modes; }
    // The socket OpenPipeWireRemote connects to; without one the call fails.
    void setPipeWireSocket(const QString& path) { m_pipeWireSocket = path; }
    void closeSession();

    // The options of every SelectSources call, in turn.
    QList<QVariantMap> selectOptions() const { return m_selectOptions; }
    // The restore tokens handed out, in turn.
    QStringList issuedTokens() const { return m_issuedTokens; }
    // Every session made, in turn.
    QStringList sessions() const { return m_sessions; }
    // Sessions the client closed.
    QStringList closedSessions() const { return m_closed; }
    QString currentSession() const { return m_session; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    bool handleScreenCast(const QDBusMessage& message);
    bool handleProperties(const QDBusMessage& message);
    void respond(const QDBusMessage& message, uint response, const QVariantMap& results);
    QString pathFor(const QDBusMessage& message, const QString& kind, const QString& token) const;
    QVariantMap startResults();

    QDBusConnection m_connection;
    bool m_registered = false;
    uint m_startResponse = 0;
    uint m_cursorModes = 7;
    Stream m_stream;
    QString m_pipeWireSocket;
    QString m_session;
    QList<QVariantMap> m_selectOptions;
    QStringList m_issuedTokens;
    QStringList m_sessions;
    QStringList m_closed;
};
