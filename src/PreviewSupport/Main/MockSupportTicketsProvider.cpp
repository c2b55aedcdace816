/*
 * Serves support tickets from a list in memory and answers through coroutines. The constructor
 * fills a shared state with dated samples, and the calls then read or change that state, handing
 * back copies of tickets so callers hold no reference into the list. Calls that wait first keep
 * their own hold on the state, pause, and then do their whole lookup and change with no further
 * suspension. That order is what keeps overlapping calls on one thread from seeing half-made
 * changes, as there is no lock.
 */
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"

#include "Core/Base/PauseFor.h"
#include "PreviewSupport/Main/MockRecordID.h"

#include <QFileInfo>

#include <algorithm>

namespace {

const QString kMockUserName = QStringLiteral("Алексей Смирнов");
const QString kMockUserInitials = QStringLiteral("АС");
const QString kMockAgentA = QStringLiteral("Марина");
const QString kMockAgentB = QStringLiteral("Олег");

TicketAttachment mockAttachment(const QString& name, bool diagnostics)
{
    return TicketAttachment{mockRecordID(), name, MockSupportTicketsProvider::kMockAttachmentBytes,
                            std::nullopt, diagnostics};
}

TicketMessage userMessage(const QDateTime& date, const QString& text)
{
    return TicketMessage{mockRecordID(), false, kMockUserName, kMockUserInitials, date, text, {}};
}

TicketMessage supportMessage(const QString& agent, const QDateTime& date, const QString& text)
{
    return TicketMessage{mockRecordID(), true, agent, agent.left(1), date, text, {}};
}

// Needs at least one message, ordered oldest first: the first date becomes the creation time and
// the last the update time. Both are read before the list is moved into the ticket, since
// afterwards it may be empty.
SupportTicket sampleTicket(int id, const QString& subject, const QString& category,
                           SupportTicket::Status status, QList<TicketMessage> messages)
{
    SupportTicket ticket;
    ticket.id = id;
    ticket.subject = subject;
    ticket.category = category;
    ticket.status = status;
    ticket.createdAt = messages.first().date;
    ticket.updatedAt = messages.last().date;
    ticket.messages = std::move(messages);
    return ticket;
}

} // namespace

// The samples are dated once, here, so they age with the provider. The state's braces give only
// the tickets, which leaves the next number at its default.
MockSupportTicketsProvider::MockSupportTicketsProvider(std::chrono::milliseconds pause)
    : m_pause(pause), m_state(std::make_shared<State>(State{sample(QDateTime::currentDateTime())}))
{}

QDateTime MockSupportTicketsProvider::at(int days, int hour, int minute, const QDateTime& now)
{
    // If the subtraction yields no valid date, today's date stands in.
    const QDate day = now.date().addDays(-days);
    // A local time that a clock change skips comes out as the next time that exists.
    const QDateTime moment(day.isValid() ? day : now.date(), QTime(hour, minute));
    // This cap keeps a sample from lying in the future: with now at 15:00, day 0 at 20:41 becomes
    // 14:50, while day 1 at 18:02 stays as asked.
    const QDateTime latest = now.addSecs(-600);
    return moment.isValid() ? std::min(moment, latest) : std::min(now, latest);
}

QString MockSupportTicketsProvider::fileStamp(const QDate& date)
{
    return date.toString(QStringLiteral("ddMM"));
}

SupportError MockSupportTicketsProvider::notFound()
{
    return SupportError::api(QStringLiteral("NOT_FOUND"), QStringLiteral("Обращение не найдено"));
}

QList<SupportTicket> MockSupportTicketsProvider::sample(const QDateTime& now)
{
    using Status = SupportTicket::Status;
    // Built apart from the ticket because the attachment has to be added before the message is
    // copied into the list.
    TicketMessage question = userMessage(
        at(1, 18, 2, now), QStringLiteral("После обновления диктовка распознаётся, но в Telegram текст "
                                          "не вставляется — поле остаётся пустым. В Заметках и Chrome "
                                          "всё работает."));
    question.attachments.append(mockAttachment(QStringLiteral("diagnostics.zip"), true));
    SupportTicket waiting = sampleTicket(
        1048, QStringLiteral("Не вставляется текст в Telegram"), QStringLiteral("Ошибка"),
        Status::waitingForYou,
        {question,
         supportMessage(kMockAgentA, at(0, 20, 41, now),
                        QStringLiteral("Спасибо, журнал получили. Похоже, Telegram перехватывает вставку. "
                                       "Подскажите, пожалуйста, версию системы и включена ли для Kestro "
                                       "поддержка специальных возможностей в настройках рабочего стола?"))});
    waiting.hasUnread = true;

    SupportTicket working = sampleTicket(
        1045, QStringLiteral("Путает английские термины в русской речи"), QStringLiteral("Распознавание"),
        Status::inProgress,
        {userMessage(
             at(3, 11, 24, now),
             QStringLiteral("Когда говорю «SwiftData» или «pull request» посреди русской фразы, получается "
                            "транслит. Можно ли это исправить без словаря?")),
         supportMessage(
             kMockAgentB, at(1, 14, 10, now),
             QStringLiteral("Передали пример команде распознавания — улучшение смешанной речи уже в "
                            "работе. Пока можно добавить термины в «Мой стиль → Словарь», это сработает "
                            "сразу."))});

    SupportTicket resolved = sampleTicket(
        1019, QStringLiteral("Как перенести словарь на другой компьютер"), QStringLiteral("Вопрос"),
        Status::resolved,
        {userMessage(at(27, 19, 40, now),
                     QStringLiteral("Купил новый ноутбук — перенесётся ли словарь и команды?")),
         supportMessage(
             kMockAgentB, at(26, 9, 12, now),
             QStringLiteral("Да, всё хранится в аккаунте: войдите на новом компьютере, и словарь с "
                            "командами подтянутся автоматически."))});
    resolved.isClosed = true;
    return {waiting, working, resolved};
}

SupportTicket* MockSupportTicketsProvider::State::find(int ticketID)
{
    // The pointer leads into the list itself, so changes through it are stored. Appending a ticket
    // may move the elements, so don't keep it across a co_await.
    const auto found = std::find_if(tickets.begin(), tickets.end(),
                                    [&](const SupportTicket& ticket) { return ticket.id == ticketID; });
    return found == tickets.end() ? nullptr : &*found;
}

QCoro::Task<Result<QList<SupportTicket>, SupportError>> MockSupportTicketsProvider::tickets()
{
    // The local copy keeps the state alive if the provider is destroyed during the pause; after
    // the co_await no member may be touched.
    const auto state = m_state;
    co_await pauseFor(m_pause);
    // Sorting a copy leaves the stored order alone, and the stable sort keeps tickets with equal
    // times in that order. A reply to 1019, for instance, brings it to the front of the next
    // answer.
    QList<SupportTicket> tickets = state->tickets;
    std::stable_sort(tickets.begin(), tickets.end(), [](const SupportTicket& a, const SupportTicket& b) {
        return a.updatedAt > b.updatedAt;
    });
    co_return tickets;
}

QCoro::Task<Result<SupportTicket, SupportError>> MockSupportTicketsProvider::create(NewTicketDraft draft)
{
    const auto state = m_state;
    co_await pauseFor(m_pause);
    const QDateTime now = QDateTime::currentDateTime();
    // Without details the subject doubles as the message text, so the ticket still opens with a
    // readable message. Details of spaces alone count as filled in.
    TicketMessage first = userMessage(now, draft.details.isEmpty() ? draft.subject : draft.details);
    if (draft.attachDiagnostics) {
        first.attachments.append(
            mockAttachment(QStringLiteral("diagnostics-%1.txt").arg(fileStamp(now.date())), true));
    }
    // The number is taken after the pause, so overlapping calls are numbered in the order they
    // resume: the first gets 1049, the next 1050.
    SupportTicket ticket = sampleTicket(state->nextID++, draft.subject, draft.category,
                                        SupportTicket::Status::inProgress, {first});
    state->tickets.append(ticket);
    co_return ticket;
}

QCoro::Task<Result<SupportTicket, SupportError>>
MockSupportTicketsProvider::reply(int ticketID, QString text, std::optional<QString> attachment)
{
    const auto state = m_state;
    co_await pauseFor(m_pause);
    // Looked up only after the pause, because a create() finishing meanwhile could have moved the
    // tickets.
    SupportTicket* ticket = state->find(ticketID);
    if (!ticket) {
        co_return makeError(notFound());
    }
    TicketMessage sent = userMessage(QDateTime::currentDateTime(), text);
    if (attachment) {
        // Works on the path text alone, so the file need not exist: "/tmp/log.txt" is listed as
        // "log.txt".
        sent.attachments.append(mockAttachment(QFileInfo(*attachment).fileName(), false));
    }
    ticket->messages.append(sent);
    // Reuses the message's own time, keeping the update time equal to the date of the last
    // message.
    ticket->updatedAt = sent.date;
    ticket->status = SupportTicket::Status::inProgress;
    SupportTicket updated = *ticket;
    co_return updated;
}

QCoro::Task<Result<SupportTicket, SupportError>> MockSupportTicketsProvider::setClosed(int ticketID,
                                                                                       bool closed)
{
    const auto state = m_state;
    co_await pauseFor(m_pause);
    SupportTicket* ticket = state->find(ticketID);
    if (!ticket) {
        co_return makeError(notFound());
    }
    ticket->isClosed = closed;
    // The earlier status is not remembered: 1048, closed and reopened, comes back as in progress,
    // not as waiting for the user.
    ticket->status = closed ? SupportTicket::Status::resolved : SupportTicket::Status::inProgress;
    ticket->updatedAt = QDateTime::currentDateTime();
    SupportTicket updated = *ticket;
    co_return updated;
}

QCoro::Task<Result<void, SupportError>> MockSupportTicketsProvider::markRead(int ticketID)
{
    // Nothing suspends before this, so the member is used directly. An unknown number is ignored
    // and still reported as success, and the update time stays put, so reading a ticket doesn't
    // reorder the list.
    if (SupportTicket* ticket = m_state->find(ticketID)) {
        ticket->hasUnread = false;
    }
    co_return Result<void, SupportError>{};
}
