#pragma once

#include "Core/Base/Generation.h"
#include "Models/Support/NewTicketDraft.h"
#include "Models/Support/SupportTicket.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class SupportTicketsProviding;
struct SupportError;

// The user's support tickets for the screens, over one provider (the support service's client,
// or sample data in previews). Every failure becomes one Russian sentence in errorMessage; only a
// ticket's read mark changes before the service answers. A load answered after a newer load, a
// reply, a status change or a new ticket is dropped, so a poll never brings back an older copy.
// Main thread only.
class SupportTicketsStore : public QObject
{
    Q_OBJECT

public:
    SupportTicketsStore(std::unique_ptr<SupportTicketsProviding> provider, bool isMock,
                        QObject* parent = nullptr);
    ~SupportTicketsStore() override;

    // The five category titles, "Ошибка" first.
    static QStringList categories();

    const QList<SupportTicket>& tickets() const { return m_tickets; }
    bool isLoading() const { return m_loadsRunning > 0; }
    std::optional<QString> errorMessage() const { return m_errorMessage; }
    bool isCreating() const { return m_isCreating; }
    bool isMock() const { return m_isMock; }
    int unreadCount() const;
    std::optional<SupportTicket> ticket(int id) const;

    QCoro::Task<> loadIfNeeded();
    QCoro::Task<> load();
    // Loads again every interval, the first time one interval from now, until `owner` is gone.
    QCoro::Task<> poll(std::chrono::milliseconds interval, QPointer<QObject> owner);
    void dismissError();

    // The new ticket, put first in the list; nothing when it could not be sent.
    QCoro::Task<std::optional<SupportTicket>> create(NewTicketDraft draft);
    QCoro::Task<bool> reply(int ticketID, QString text, std::optional<QString> attachment);
    QCoro::Task<> setClosed(int ticketID, bool closed);
    QCoro::Task<> markRead(int ticketID);

signals:
    // After every change of a published value.
    void changed();

private:
    void replace(const SupportTicket& ticket);
    void setError(std::optional<QString> message);
    static QString message(const SupportError& error, const QString& fallback);

    std::unique_ptr<SupportTicketsProviding> m_provider;
    bool m_isMock;
    QList<SupportTicket> m_tickets;
    int m_loadsRunning = 0;
    std::optional<QString> m_errorMessage;
    bool m_isCreating = false;
    bool m_loaded = false;
    // Every load and every change the service confirmed takes a ticket; a load applies its
    // answer only while its ticket is still the newest.
    Generation m_changes;
};
