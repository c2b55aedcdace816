#pragma once

#include "Services/CodingAgents/TerminalTool/TerminalToolRequest.h"
#include "Services/CodingAgents/TerminalTool/TerminalToolWork.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

class PrivateRequestSocket;

// The way back into the application for coding agents' hooks and for the local agents' own tool
// calls: one plain-text request per connection on the private socket "kestro-terminal.sock",
// one plain-text reply (followed by a line feed), then the connection is closed. Requests are
// read on the event loop; each is answered by its own coroutine, so a long "wait" holds up no
// other request.
class TerminalToolServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int defaultWaitSeconds = 60;
    static constexpr int minWaitSeconds = 5;
    static constexpr int maxWaitSeconds = 60;

    explicit TerminalToolServer(TerminalToolWork& work, QObject* parent = nullptr);
    // Answers the requests still being handled with "ошибка: Kestro не готов".
    ~TerminalToolServer() override;

    bool isRunning() const;
    // Listens at `path` (TerminalToolSocket::path() by default); does nothing while listening.
    // Failures go to the log; a later call tries again.
    void start(const QString& path = {});
    void stop();

    // The reply to one request; never fails: every error is a reply.
    QCoro::Task<QString> handle(std::optional<TerminalToolRequest> request);

private:
    QCoro::Task<void> answer(quint64 id, QByteArray bytes);

    TerminalToolWork& m_work;
    PrivateRequestSocket* m_socket;
};
