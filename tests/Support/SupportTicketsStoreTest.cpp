#include "Features/Support/SupportTicketsStore.h"

#include "Core/Base/PauseFor.h"
#include "Services/Support/SupportTicketsProviding.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

SupportTicket ticket(int id, bool unread = false, const QString& subject = QStringLiteral("s"))
{
    SupportTicket ticket;
    ticket.id = id;
    ticket.subject = subject;
    ticket.hasUnread = unread;
    return ticket;
}

// A provider whose answers the test hands out one at a time: each call waits until the test
// releases it, so the order of answers is the test's.
class HeldProvider : public SupportTicketsProviding
{
public:
    QCoro::Task<Result<QList<SupportTicket>, SupportError>> tickets() override
    {
        const int call = ++calls;
        co_await waitFor(call);
        if (failLoads) {
            co_return makeError(SupportError::fromRest(RestError::badServerResponse(500)));
        }
        co_return listFor.value(call, list);
    }
    QCoro::Task<Result<SupportTicket, SupportError>> create(NewTicketDraft draft) override
    {
        const int call = ++calls;
        co_await waitFor(call);
        if (failure) {
            co_return makeError(*failure);
        }
        co_return ticket(99, false, draft.subject);
    }
    QCoro::Task<Result<SupportTicket, SupportError>> reply(int ticketID, QString text,
                                                           std::optional<QString>) override
    {
        const int call = ++calls;
        co_await waitFor(call);
        if (failure) {
            co_return makeError(*failure);
        }
        co_return ticket(ticketID, false, text);
    }
    QCoro::Task<Result<SupportTicket, SupportError>> setClosed(int ticketID, bool) override
    {
        const int call = ++calls;
        co_await waitFor(call);
        if (failure) {
            co_return makeError(*failure);
        }
        co_return ticket(ticketID, false, QStringLiteral("closed"));
    }
    QCoro::Task<Result<void, SupportError>> markRead(int) override
    {
        ++markReads;
        co_return Result<void, SupportError>{};
    }

    QCoro::Task<> waitFor(int call)
    {
        while (!released.contains(call) && !releaseAll) {
            co_await pauseFor(std::chrono::milliseconds(1));
        }
    }

    int calls = 0;
    int markReads = 0;
    bool releaseAll = true;
    bool failLoads = false;
    QSet<int> released;
    QList<SupportTicket> list;
    QHash<int, QList<SupportTicket>> listFor;
    std::optional<SupportError> failure;
};

struct StoreFixture
{
    StoreFixture()
        : provider(new HeldProvider), store(std::unique_ptr<SupportTicketsProviding>(provider), false)
    {}
    HeldProvider* provider;
    SupportTicketsStore store;
};

} // namespace

TEST(SupportTicketsStoreTest, ALoadAnsweredAfterAReplyIsDropped)
{
    StoreFixture f;
    f.provider->list = {ticket(1), ticket(2)};
    QCoro::waitFor(f.store.load());
    ASSERT_EQ(f.store.tickets().size(), 2);

    f.provider->releaseAll = false;
    f.provider->listFor.insert(2, {ticket(1, false, QStringLiteral("old copy")), ticket(2)});
    auto poll = f.store.load();                                             // call 2, held
    auto reply = f.store.reply(1, QStringLiteral("replied"), std::nullopt); // call 3
    f.provider->released.insert(3);
    EXPECT_TRUE(QCoro::waitFor(std::move(reply)));
    EXPECT_EQ(f.store.ticket(1)->subject, QStringLiteral("replied"));
    f.provider->released.insert(2);
    QCoro::waitFor(std::move(poll));
    EXPECT_EQ(f.store.ticket(1)->subject, QStringLiteral("replied"))
        << "the poll never brings the older copy back";
    EXPECT_FALSE(f.store.isLoading());

    // Two loads: the older answer, arriving last, is dropped as well.
    f.provider->listFor.insert(4, {ticket(1, false, QStringLiteral("older"))});
    f.provider->listFor.insert(5, {ticket(1, false, QStringLiteral("newer"))});
    auto older = f.store.load();
    auto newer = f.store.load();
    f.provider->released.insert(5);
    QCoro::waitFor(std::move(newer));
    f.provider->released.insert(4);
    QCoro::waitFor(std::move(older));
    EXPECT_EQ(f.store.ticket(1)->subject, QStringLiteral("newer"));
}

TEST(SupportTicketsStoreTest, LoadFailuresSpeakOnlyWhileTheListIsEmpty)
{
    StoreFixture f;
    f.provider->failLoads = true;
    QCoro::waitFor(f.store.loadIfNeeded());
    EXPECT_EQ(f.store.errorMessage(), QStringLiteral("Не удалось загрузить обращения"));
    f.provider->failLoads = false;
    f.provider->list = {ticket(1, true), ticket(2, true), ticket(3)};
    QCoro::waitFor(f.store.loadIfNeeded());
    EXPECT_EQ(f.store.errorMessage(), std::nullopt);
    EXPECT_EQ(f.store.unreadCount(), 2);
    const int calls = f.provider->calls;
    QCoro::waitFor(f.store.loadIfNeeded());
    EXPECT_EQ(f.provider->calls, calls) << "loaded once: no second call";

    f.provider->failLoads = true;
    QCoro::waitFor(f.store.load());
    EXPECT_EQ(f.store.errorMessage(), std::nullopt);
    EXPECT_EQ(f.store.tickets().size(), 3);

    QCoro::waitFor(f.store.markRead(1));
    EXPECT_EQ(f.store.unreadCount(), 1);
    QCoro::waitFor(f.store.markRead(3));
    QCoro::waitFor(f.store.markRead(42));
    EXPECT_EQ(f.provider->markReads, 1) << "no call for a read or unknown ticket";
}

TEST(SupportTicketsStoreTest, NewTicketsGoFirstAndFailuresNameTheirCause)
{
    StoreFixture f;
    f.provider->list = {ticket(1), ticket(2)};
    QCoro::waitFor(f.store.load());
    NewTicketDraft draft;
    draft.subject = QStringLiteral("новое");
    const auto created = QCoro::waitFor(f.store.create(draft));
    ASSERT_TRUE(created);
    EXPECT_EQ(f.store.tickets().first().id, 99);
    EXPECT_FALSE(f.store.isCreating());

    f.provider->failure = SupportError::api(QStringLiteral("TOO_MANY"), QStringLiteral("limit"));
    EXPECT_FALSE(QCoro::waitFor(f.store.create(draft)));
    EXPECT_EQ(f.store.errorMessage(), QStringLiteral("Слишком много обращений за сутки — попробуйте завтра"));
    f.provider->failure = SupportError::fromRest(RestError::transport(QNetworkReply::TimeoutError, {}));
    EXPECT_FALSE(QCoro::waitFor(f.store.create(draft)));
    EXPECT_EQ(f.store.errorMessage(), QStringLiteral("Не удалось отправить обращение"));
    EXPECT_FALSE(QCoro::waitFor(f.store.reply(1, QStringLiteral("t"), std::nullopt)));
    EXPECT_EQ(f.store.errorMessage(), QStringLiteral("Не удалось отправить ответ"));
    f.provider->failure = SupportError::api(QStringLiteral("CLOSED"), QStringLiteral("closed"));
    QCoro::waitFor(f.store.setClosed(1, true));
    EXPECT_EQ(f.store.errorMessage(), QStringLiteral("Не удалось изменить статус"));
    f.store.dismissError();
    EXPECT_EQ(f.store.errorMessage(), std::nullopt);

    f.provider->failure.reset();
    EXPECT_TRUE(QCoro::waitFor(f.store.reply(77, QStringLiteral("t"), std::nullopt)))
        << "a reply to a ticket no longer listed succeeds";
    EXPECT_FALSE(f.store.ticket(77));
}

TEST(SupportTicketsStoreTest, PollingEndsWithItsOwner)
{
    StoreFixture f;
    auto* owner = new QObject;
    auto poll = f.store.poll(std::chrono::milliseconds(5), QPointer<QObject>(owner));
    ASSERT_TRUE(QCoro::waitFor([](HeldProvider* provider) -> QCoro::Task<bool> {
        for (int i = 0; i < 2000 && provider->calls < 2; ++i) {
            co_await pauseFor(std::chrono::milliseconds(1));
        }
        co_return provider->calls >= 2;
    }(f.provider)));
    delete owner;
    QCoro::waitFor(std::move(poll));
    const int calls = f.provider->calls;
    QCoro::waitFor(pauseFor(std::chrono::milliseconds(30)));
    EXPECT_EQ(f.provider->calls, calls);

    SupportTicketsStore empty(nullptr, false);
    EXPECT_FALSE(QCoro::waitFor(empty.create(NewTicketDraft{})));
    EXPECT_FALSE(QCoro::waitFor(empty.reply(1, QStringLiteral("t"), std::nullopt)));
}
