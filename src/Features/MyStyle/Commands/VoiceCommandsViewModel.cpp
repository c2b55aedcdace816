/*
 * Keeps the list of voice commands in step between memory, the server and a local cache. The
 * public operations are coroutines that first obtain a token, then call the server, and change the
 * list through setCommands, which notifies the views. Since the object can be destroyed while a
 * coroutine is suspended, each operation tests a weak pointer to itself after a wait before it
 * touches members again. The cache is written from the list in memory, so the list has to be
 * updated first.
 */
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"

#include "Core/Base/AssignAndEmit.h"

#include <QPointer>

#include <algorithm>

// Fills the list from the cache, ordered by sort_order. The sort is stable, so equal values keep
// their cache order: 2, 1, 1 becomes 1, 1, 2 with the two ones in the order they were read. The
// member is assigned without a signal, as nothing can be connected during construction.
VoiceCommandsViewModel::VoiceCommandsViewModel(AccessTokenProvider getToken, CommandsAPIClient client,
                                               VoiceCommandCache cache, Clock now, QObject* parent)
    : QObject(parent), m_getToken(std::move(getToken)), m_client(std::move(client)), m_cache(cache),
      m_now(std::move(now))
{
    QList<CommandRecord> cached;
    for (const CachedVoiceCommand& row : m_cache.all()) {
        cached.append(row.toRecord());
    }
    std::stable_sort(cached.begin(), cached.end(), [](const CommandRecord& lhs, const CommandRecord& rhs) {
        return lhs.sort_order < rhs.sort_order;
    });
    m_commands = std::move(cached);
}

QCoro::Task<> VoiceCommandsViewModel::loadIfNeeded()
{
    // The time is recorded only after a successful load, so a failed one does not start the
    // interval. With 29999 ms elapsed the call returns, with 30000 it loads.
    if (m_lastLoadedAt && m_lastLoadedAt->msecsTo(m_now()) < kRefreshIntervalMs) {
        co_return;
    }
    co_await load();
}

QCoro::Task<> VoiceCommandsViewModel::load()
{
    QPointer self(this);
    const std::optional<QString> token = co_await this->token();
    if (!self) {
        co_return;
    }
    if (!token) {
        setErrorMessage(tr("Нет токена авторизации"));
        co_return;
    }
    // Set after the token check, so the early return above leaves no loading flag behind. An error
    // from an earlier attempt is cleared here, and stays cleared unless this attempt fails too.
    setLoading(true);
    setErrorMessage({});
    // The operation keeps its own client: the view model may be gone when it resumes.
    CommandsAPIClient client = m_client;
    const auto list = co_await client.list(*token);
    if (!self) {
        co_return;
    }
    // A failure leaves the commands already shown, the cache and the last load time as they were,
    // and only the message changes.
    if (list) {
        setCommands(*list);
        m_lastLoadedAt = m_now();
        saveCache();
    } else {
        setErrorMessage(loadFailureText(list.error()));
    }
    setLoading(false);
}

// The record is taken by value because the coroutine outlives the call: a reference could dangle
// once the caller has moved on during a wait.
QCoro::Task<> VoiceCommandsViewModel::toggle(CommandRecord command)
{
    QPointer self(this);
    const std::optional<QString> token = co_await this->token();
    if (!self || !token) {
        co_return;
    }
    CommandRecord flipped = command;
    flipped.is_active = !command.is_active;
    // Looked up only after the token wait, during which the command may have been deleted. In that
    // case nothing is sent.
    const auto shown = std::find_if(m_commands.cbegin(), m_commands.cend(),
                                    [&](const CommandRecord& record) { return record.id == command.id; });
    if (shown == m_commands.cend()) {
        co_return;
    }
    // Starts from the record now in the list and changes just the flag, so a name edited since the
    // row was drawn is kept. An active command goes to inactive here and the same value is sent to
    // the server.
    CommandRecord optimistic = *shown;
    optimistic.is_active = flipped.is_active;
    replace(command.id, optimistic);
    // The operation keeps its own client: the view model may be gone when it resumes.
    CommandsAPIClient client = m_client;
    const auto answer = co_await client.update(command.id, flipped.is_active, *token);
    if (!self) {
        co_return;
    }
    if (answer) {
        replace(command.id, *answer);
        saveCache();
        co_return;
    }
    // A fresh search is needed, because replace() has put a new list in place and other operations
    // may have run during the wait. Only the flag is put back, and a command deleted meanwhile
    // stays deleted.
    const auto current = std::find_if(m_commands.cbegin(), m_commands.cend(),
                                      [&](const CommandRecord& record) { return record.id == command.id; });
    if (current != m_commands.cend()) {
        CommandRecord restored = *current;
        restored.is_active = command.is_active;
        replace(command.id, restored);
    }
}

QCoro::Task<> VoiceCommandsViewModel::create(QString displayName, QString description)
{
    QPointer self(this);
    const std::optional<QString> token = co_await this->token();
    if (!self || !token) {
        co_return;
    }
    // The operation keeps its own client: the view model may be gone when it resumes.
    CommandsAPIClient client = m_client;
    const auto created = co_await client.create(displayName, description, *token);
    if (!self) {
        co_return;
    }
    if (!created) {
        setErrorMessage(tr("Не удалось создать команду"));
        co_return;
    }
    // The server's record goes to the end of the list, whatever its sort_order.
    QList<CommandRecord> commands = m_commands;
    commands.append(*created);
    setCommands(std::move(commands));
    saveCache();
}

QCoro::Task<> VoiceCommandsViewModel::update(CommandRecord command, QString displayName, QString description)
{
    QPointer self(this);
    const std::optional<QString> token = co_await this->token();
    if (!self || !token) {
        co_return;
    }
    CommandRecord edited = command;
    edited.display_name = displayName;
    edited.description = description;
    // Shows the new texts before the server has answered. A false result means that the command
    // has left the list, and then no request is made.
    if (!replace(command.id, edited)) {
        co_return;
    }
    // The operation keeps its own client: the view model may be gone when it resumes.
    CommandsAPIClient client = m_client;
    const auto answer = co_await client.updateContent(command.id, displayName, description, *token);
    if (!self) {
        co_return;
    }
    if (answer) {
        replace(command.id, *answer);
        saveCache();
        co_return;
    }
    replace(command.id, command);
    setErrorMessage(tr("Не удалось обновить команду"));
}

QCoro::Task<> VoiceCommandsViewModel::remove(CommandRecord command)
{
    QPointer self(this);
    const std::optional<QString> token = co_await this->token();
    if (!self || !token) {
        co_return;
    }
    // Removed from the list at once but from the cache only after the server agrees. On refusal
    // the record and its position are no longer held here, so load() fetches the list again.
    QList<CommandRecord> remaining = m_commands;
    remaining.removeIf([&](const CommandRecord& record) { return record.id == command.id; });
    setCommands(std::move(remaining));
    // The operation keeps its own client: the view model may be gone when it resumes.
    CommandsAPIClient client = m_client;
    const auto answer = co_await client.remove(command.id, *token);
    if (!self) {
        co_return;
    }
    if (answer) {
        saveCache();
        co_return;
    }
    co_await load();
}

// Turns an empty token into no token, so callers have one case to test. After the wait it uses
// locals alone and therefore needs no check that the object still exists.
QCoro::Task<std::optional<QString>> VoiceCommandsViewModel::token()
{
    std::optional<QString> token = co_await m_getToken();
    if (!token || token->isEmpty()) {
        co_return std::nullopt;
    }
    co_return token;
}

void VoiceCommandsViewModel::setCommands(QList<CommandRecord> commands)
{
    assignAndEmit(this, m_commands, std::move(commands), &VoiceCommandsViewModel::commandsChanged);
}

void VoiceCommandsViewModel::setLoading(bool loading)
{
    assignAndEmit(this, m_isLoading, loading, &VoiceCommandsViewModel::isLoadingChanged);
}

void VoiceCommandsViewModel::setErrorMessage(const QString& message)
{
    assignAndEmit(this, m_errorMessage, message, &VoiceCommandsViewModel::errorMessageChanged);
}

// Edits a copy and passes it to setCommands, so the change reaches the views with its signal. When
// the id is not found, the list is untouched and nothing is signalled.
bool VoiceCommandsViewModel::replace(const QString& id, const CommandRecord& record)
{
    QList<CommandRecord> commands = m_commands;
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const CommandRecord& command) { return command.id == id; });
    if (found == commands.end()) {
        return false;
    }
    *found = record;
    setCommands(std::move(commands));
    return true;
}

void VoiceCommandsViewModel::saveCache()
{
    m_cache.replaceCachedCommands(m_commands);
}

// Server errors show the status and the body: status 503 with body "busy" gives "Ошибка сервера:
// HTTP 503 — busy". Kinds without a case of their own show the detail, or the error's general text
// when the detail is empty.
QString VoiceCommandsViewModel::loadFailureText(const CommandsAPIError& error)
{
    switch (error.kind) {
    case CommandsAPIError::Kind::httpError:
    case CommandsAPIError::Kind::badServerResponse:
        return tr("Ошибка сервера: HTTP %1 — %2").arg(error.status).arg(error.bodyText);
    case CommandsAPIError::Kind::networkError:
        return tr("Нет соединения: %1").arg(error.detail);
    default:
        return tr("Ошибка: %1").arg(error.detail.isEmpty() ? error.text() : error.detail);
    }
}
