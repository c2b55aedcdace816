#pragma once

#include "Core/Protocols/AccessTokenProviding.h"
#include "Models/Commands/CommandRecord.h"
#include "Services/Commands/CommandsAPIClient.h"
#include "Services/Storage/VoiceCommandCache.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <optional>

// The user's voice commands for the "Мой стиль" screen: shown from the local cache at once, loaded
// from the server at most every 30 s, switched, created, edited and deleted there. Switches, edits
// and deletions show at once and are undone when the server refuses (a refused deletion reloads
// the list); a creation waits for the server's record. Every answer is applied by looking the
// command up again by id, and the cache receives the whole list after every success. Main thread.
class VoiceCommandsViewModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<CommandRecord> commands READ commands NOTIFY commandsChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    using Clock = std::function<QDateTime()>;

    static constexpr qint64 kRefreshIntervalMs = 30000;

    VoiceCommandsViewModel(AccessTokenProvider getToken, CommandsAPIClient client, VoiceCommandCache cache,
                           Clock now = &QDateTime::currentDateTimeUtc, QObject* parent = nullptr);

    QList<CommandRecord> commands() const { return m_commands; }
    bool isLoading() const { return m_isLoading; }
    // Empty when there is none.
    QString errorMessage() const { return m_errorMessage; }

    QCoro::Task<> loadIfNeeded();
    QCoro::Task<> load();
    // `command` as the row shows it: the new value is the opposite of its flag.
    QCoro::Task<> toggle(CommandRecord command);
    QCoro::Task<> create(QString displayName, QString description);
    QCoro::Task<> update(CommandRecord command, QString displayName, QString description);
    QCoro::Task<> remove(CommandRecord command);

signals:
    void commandsChanged(const QList<CommandRecord>& commands);
    void isLoadingChanged(bool isLoading);
    void errorMessageChanged(const QString& errorMessage);

private:
    QCoro::Task<std::optional<QString>> token();
    void setCommands(QList<CommandRecord> commands);
    void setLoading(bool loading);
    void setErrorMessage(const QString& message);
    // Puts `record` in the place of the command with its id; false when the command is gone.
    bool replace(const QString& id, const CommandRecord& record);
    void saveCache();
    static QString loadFailureText(const CommandsAPIError& error);

    AccessTokenProvider m_getToken;
    CommandsAPIClient m_client;
    VoiceCommandCache m_cache;
    Clock m_now;
    QList<CommandRecord> m_commands;
    bool m_isLoading = false;
    QString m_errorMessage;
    std::optional<QDateTime> m_lastLoadedAt;
};
