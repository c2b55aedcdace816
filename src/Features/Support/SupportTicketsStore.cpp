/*
 * Holds the ticket list in memory and changes it through coroutines that ask the provider, wait,
 * and write the answer into m_tickets. Requests end early without a provider, and those that touch
 * the store after the wait first check through a QPointer that it still exists. m_changes settles
 * races between them: load() takes a ticket before it asks, and the other changes to the list make
 * that ticket stale.
 */
#include "Features/Support/SupportTicketsStore.h"

#include "Core/Base/AssignAndEmit.h"
#include "Core/Base/PauseFor.h"
#include "Services/Support/SupportTicketsProviding.h"
#include "Services/Support/SupportWireTicket.h"

SupportTicketsStore::SupportTicketsStore(std::unique_ptr<SupportTicketsProviding> provider, bool isMock,
                                         QObject* parent)
    : QObject(parent), m_provider(std::move(provider)), m_isMock(isMock)
{}

// Defined here and not in the header, because unique_ptr needs the complete
// SupportTicketsProviding type to delete it.
SupportTicketsStore::~SupportTicketsStore() = default;

QStringList SupportTicketsStore::categories()
{
    QStringList titles;
    for (const auto& [title, code] : SupportWireTicket::categoryCodes()) {
        titles.append(title);
    }
    return titles;
}

int SupportTicketsStore::unreadCount() const
{
    return int(std::count_if(m_tickets.begin(), m_tickets.end(),
                             [](const SupportTicket& ticket) { return ticket.hasUnread; }));
}

std::optional<SupportTicket> SupportTicketsStore::ticket(int id) const
{
    // The result is a copy, so it does not follow later changes in m_tickets.
    for (const SupportTicket& ticket : m_tickets) {
        if (ticket.id == id) {
            return ticket;
        }
    }
    return std::nullopt;
}

QString SupportTicketsStore::message(const SupportError& error, const QString& fallback)
{
    // The error's own description comes first; the caller's sentence is used when there is none.
    return error.description().value_or(fallback);
}

void SupportTicketsStore::setError(std::optional<QString> message)
{
    assignAndEmit(this, m_errorMessage, std::move(message), &SupportTicketsStore::changed);
}

void SupportTicketsStore::dismissError()
{
    setError(std::nullopt);
}

QCoro::Task<> SupportTicketsStore::loadIfNeeded()
{
    if (!m_loaded) {
        co_await load();
    }
}

QCoro::Task<> SupportTicketsStore::load()
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    const Generation::Ticket ticket = m_changes.next();
    // A counter rather than a flag, since loads can overlap: with two running, the first answer
    // takes it from 2 to 1 and isLoading() stays true.
    ++m_loadsRunning;
    Q_EMIT changed();
    const auto answer = co_await m_provider->tickets();
    if (!self) {
        co_return;
    }
    --m_loadsRunning;
    // The count is already lowered here, so a dropped answer still ends its part of isLoading(),
    // and the signal tells the screens so.
    if (!m_changes.isCurrent(ticket)) {
        Q_EMIT changed();
        co_return;
    }
    if (answer) {
        if (*answer != m_tickets) {
            m_tickets = *answer;
        }
        // Set on success alone, so loadIfNeeded() asks again after a failed first load.
        m_loaded = true;
        setError(std::nullopt);
        co_return;
    }
    // A failed load sets a message only when there are no tickets to show; otherwise the list
    // already held stays in view.
    if (m_tickets.isEmpty()) {
        setError(tr("Не удалось загрузить обращения"));
        co_return;
    }
    Q_EMIT changed();
}

QCoro::Task<> SupportTicketsStore::poll(std::chrono::milliseconds interval, QPointer<QObject> owner)
{
    QPointer self(this);
    while (self && owner) {
        co_await pauseFor(interval);
        // The pause can outlast the store or the owner, so both are checked again before load() is
        // called on this object.
        if (!self || !owner) {
            co_return;
        }
        co_await load();
    }
}

QCoro::Task<std::optional<SupportTicket>> SupportTicketsStore::create(NewTicketDraft draft)
{
    if (!m_provider) {
        co_return std::nullopt;
    }
    QPointer self(this);
    m_isCreating = true;
    Q_EMIT changed();
    const auto answer = co_await m_provider->create(std::move(draft));
    if (!self) {
        co_return std::nullopt;
    }
    // Cleared before the answer is examined, so success and failure both end isCreating().
    m_isCreating = false;
    if (!answer) {
        setError(message(answer.error(), tr("Не удалось отправить обращение")));
        co_return std::nullopt;
    }
    // A load asked for earlier may not know the new ticket, so its answer is made stale before the
    // list changes.
    m_changes.invalidate();
    m_tickets.prepend(*answer);
    Q_EMIT changed();
    co_return *answer;
}

QCoro::Task<bool> SupportTicketsStore::reply(int ticketID, QString text, std::optional<QString> attachment)
{
    if (!m_provider) {
        co_return false;
    }
    QPointer self(this);
    const auto answer = co_await m_provider->reply(ticketID, std::move(text), std::move(attachment));
    if (!self) {
        co_return false;
    }
    if (!answer) {
        setError(message(answer.error(), tr("Не удалось отправить ответ")));
        co_return false;
    }
    m_changes.invalidate();
    replace(*answer);
    setError(std::nullopt);
    co_return true;
}

QCoro::Task<> SupportTicketsStore::setClosed(int ticketID, bool closed)
{
    if (!m_provider) {
        co_return;
    }
    QPointer self(this);
    const auto answer = co_await m_provider->setClosed(ticketID, closed);
    if (!self) {
        co_return;
    }
    if (!answer) {
        setError(tr("Не удалось изменить статус"));
        co_return;
    }
    m_changes.invalidate();
    replace(*answer);
    Q_EMIT changed();
}

QCoro::Task<> SupportTicketsStore::markRead(int ticketID)
{
    if (!m_provider) {
        co_return;
    }
    auto found = std::find_if(m_tickets.begin(), m_tickets.end(),
                              [ticketID](const SupportTicket& ticket) { return ticket.id == ticketID; });
    // An unknown or already read ticket ends here, so repeated calls send no further request.
    if (found == m_tickets.end() || !found->hasUnread) {
        co_return;
    }
    // The iterator is used only before the wait; a load finishing meanwhile can replace m_tickets
    // and leave it dangling.
    found->hasUnread = false;
    // A load already under way would bring the unread mark back.
    m_changes.invalidate();
    Q_EMIT changed();
    // The result is not looked at, so a failed request sets no error message.
    co_await m_provider->markRead(ticketID);
}

void SupportTicketsStore::replace(const SupportTicket& ticket)
{
    // The held copy is overwritten in place and keeps its position; an id that is not in the list
    // is ignored, not added.
    for (SupportTicket& held : m_tickets) {
        if (held.id == ticket.id) {
            held = ticket;
            return;
        }
    }
}
