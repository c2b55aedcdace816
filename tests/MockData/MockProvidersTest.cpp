/*
 * Pins down how the mock providers of app styles, dictionary entries and support tickets behave:
 * their sample data, the order of their lists, and what creating, changing and removing do to
 * them. Their calls are coroutines, which `done` runs to the end so that the tests read like plain
 * calls. The constructor takes the pause before an answer: zero for most tests, 20 ms where the
 * order in time or a call left waiting matters. Each test makes providers of its own, so no change
 * carries over.
 */
#include "PreviewSupport/Main/MockAppStylesProvider.h"
#include "PreviewSupport/Main/MockDictionaryProvider.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"

#include <QRegularExpression>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until the task has finished and returns its result. The task is taken as an
// rvalue because it can be moved but not copied; a task kept in a variable needs `std::move`.
template <typename T>
auto done(QCoro::Task<T>&& task)
{
    return QCoro::waitFor(std::move(task));
}

// Accepts only capital hex digits in groups of 8-4-4-4-12. The default form of QUuid, in lower
// case and in braces, would fail.
bool isUpperCaseUuid(const QString& id)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    return pattern.match(id).hasMatch();
}

// Asks the provider anew at each call, so it shows the present order and not that of an earlier
// copy. The result is dereferenced unchecked: the listing has to succeed.
QStringList groupIDs(MockAppStylesProvider& provider)
{
    QStringList ids;
    // The result is kept in a variable because the loop runs over a reference into it; a temporary
    // behind `*done(...)` could be destroyed before the first step.
    const auto listed = done(provider.list());
    for (const AppStyleGroup& group : *listed) {
        ids.append(group.id);
    }
    return ids;
}

QStringList entryIDs(MockDictionaryProvider& provider)
{
    QStringList ids;
    const auto listed = done(provider.list());
    for (const DictionaryEntry& entry : *listed) {
        ids.append(entry.id);
    }
    return ids;
}

// Keeps the order in which the provider lists the tickets, since the tests check the sorting as
// well as the numbers.
QList<int> ticketIDs(MockSupportTicketsProvider& provider)
{
    QList<int> ids;
    const auto listed = done(provider.tickets());
    for (const SupportTicket& ticket : *listed) {
        ids.append(ticket.id);
    }
    return ids;
}

} // namespace

TEST(MockAppStylesProviderTest, NewGroupsGoAboveTheCatchAllGroupWhichIsNeverDeleted)
{
    MockAppStylesProvider provider(0ms);
    const QList<AppStyleGroup> fresh = *done(provider.list());
    // ASSERT, because `fresh[3]` is read next and needs four groups.
    ASSERT_EQ(groupIDs(provider), (QStringList{"code", "chat", "mail", "rest"}));
    EXPECT_TRUE(fresh[3].isRest);
    EXPECT_TRUE(fresh[3].apps.isEmpty());
    EXPECT_EQ(std::count_if(fresh.begin(), fresh.end(), [](const AppStyleGroup& g) { return g.isRest; }), 1);

    const AppStyleGroup first = *done(provider.create(QStringLiteral("Новая группа")));
    EXPECT_TRUE(isUpperCaseUuid(first.id)) << first.id.toStdString();
    EXPECT_TRUE(first.apps.isEmpty());
    EXPECT_TRUE(first.isEnabled);
    EXPECT_TRUE(first.prompt.isEmpty());
    // An empty name is accepted. The new group goes directly above the catch-all one, so groups
    // created one after another stay in that order.
    const AppStyleGroup second = *done(provider.create(QString()));
    EXPECT_EQ(groupIDs(provider), (QStringList{"code", "chat", "mail", first.id, second.id, "rest"}));

    // Removing the catch-all group reports success, yet the group stays. Removing "chat" a second
    // time succeeds as well, although it is already gone.
    EXPECT_TRUE(done(provider.remove(QStringLiteral("rest"))));
    EXPECT_TRUE(done(provider.remove(QStringLiteral("chat"))));
    EXPECT_TRUE(done(provider.remove(QStringLiteral("chat"))));
    EXPECT_EQ(groupIDs(provider), (QStringList{"code", "mail", first.id, second.id, "rest"}));
}

TEST(MockAppStylesProviderTest, UpdateReplacesInPlaceAndMovesTheCatchAllRole)
{
    MockAppStylesProvider provider(0ms);
    // This is a copy, so clearing its fields changes nothing in the provider until `update` is
    // called.
    AppStyleGroup mail = done(provider.list())->at(2);
    mail.prompt.clear();
    mail.apps.clear();
    EXPECT_EQ(*done(provider.update(mail)), mail);
    EXPECT_EQ(done(provider.list())->at(2), mail);

    // An update with an unknown id is answered with the same group, but the group is not added to
    // the list.
    const AppStyleGroup stranger{QStringLiteral("nobody"), QStringLiteral("Х"), {}, true, {}, false};
    const QList<AppStyleGroup> before = *done(provider.list());
    EXPECT_EQ(*done(provider.update(stranger)), stranger);
    EXPECT_EQ(*done(provider.list()), before);

    // The role is moved in two updates, first taken from "rest" and then given to "code". The flag
    // decides, not the id: "code" now stands first, so a new group goes to index 0, and "rest" has
    // become an ordinary group that can be removed.
    AppStyleGroup rest = before[3];
    rest.isRest = false;
    done(provider.update(rest));
    AppStyleGroup code = before[0];
    code.isRest = true;
    done(provider.update(code));
    const AppStyleGroup added = *done(provider.create(QStringLiteral("Первая")));
    EXPECT_TRUE(done(provider.remove(QStringLiteral("rest"))));
    EXPECT_EQ(groupIDs(provider), (QStringList{added.id, "code", "chat", "mail"}))
        << "the former catch-all group can go; the new one is inserted above \"code\"";
}

TEST(MockAppStylesProviderTest, ACallThatIsLeftWaitingStillChangesTheGroups)
{
    MockAppStylesProvider provider(20ms);
    {
        // The task is dropped at the end of this block without being awaited. It has already
        // started, and destroying a QCoro task object does not cancel the coroutine behind it.
        auto abandoned = provider.create(QStringLiteral("Брошенная"));
    }
    const QList<AppStyleGroup> groups = *done(provider.list());
    // Four samples and the one from the dropped call, which stands at index 3, just above the
    // catch-all group at index 4.
    ASSERT_EQ(groups.size(), 5);
    EXPECT_EQ(groups[3].name, QStringLiteral("Брошенная"));
}

TEST(MockDictionaryProviderTest, SamplesDuplicatesUpdatesAndRemovals)
{
    MockDictionaryProvider provider(0ms);
    const QList<DictionaryEntry> fresh = *done(provider.list());
    ASSERT_EQ(entryIDs(provider), (QStringList{"m1", "m2", "m3", "m4"}));
    using Kind = DictionaryEntry::Kind;
    // The expected values are in the order of the ids m1 to m4; only the last entry is disabled.
    const QList<Kind> kinds{Kind::snippet, Kind::term, Kind::term, Kind::snippet};
    const QList<bool> enabled{true, true, true, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fresh[i].kind, kinds[i]) << i;
        EXPECT_EQ(fresh[i].isEnabled, enabled[i]) << i;
    }
    EXPECT_EQ(fresh[1].replacement, QStringLiteral("Kestro"));

    const auto created =
        done(provider.create(QStringLiteral("свифт дата"), QStringLiteral("SwiftData"), Kind::term));
    ASSERT_TRUE(created) << "a phrase already in the dictionary is accepted";
    EXPECT_TRUE(isUpperCaseUuid(created->id));
    EXPECT_TRUE(created->isEnabled);
    // New entries go to the end, unlike new style groups, which stay above the catch-all one.
    EXPECT_EQ(done(provider.list())->last(), *created);

    // m4 is the disabled entry. It keeps index 3 after the update, below the created one at index
    // 4.
    DictionaryEntry office = fresh[3];
    office.isEnabled = true;
    EXPECT_EQ(*done(provider.update(office)), office);
    EXPECT_EQ(done(provider.list())->at(3), office);
    const DictionaryEntry stranger{QStringLiteral("x"), QStringLiteral("a"), QStringLiteral("b"), Kind::term,
                                   true};
    EXPECT_EQ(*done(provider.update(stranger)), stranger);
    // Four samples and the created entry make five, so the unknown one was answered but not
    // stored.
    EXPECT_EQ(done(provider.list())->size(), 5);

    // As with groups, removing an entry that is already gone still succeeds, and the others keep
    // their order.
    EXPECT_TRUE(done(provider.remove(QStringLiteral("m2"))));
    EXPECT_TRUE(done(provider.remove(QStringLiteral("m2"))));
    EXPECT_EQ(entryIDs(provider), (QStringList{"m1", "m3", "m4", created->id}));
}

TEST(MockSupportTicketsProviderTest, SampleDatesAreCappedTenMinutesBeforeCreation)
{
    const QDate day(2026, 3, 5);
    struct Case
    {
        QTime created;
        QDateTime expected;
    };
    // The result is the earlier of 20:41 and ten minutes before creation. Created at 20:50 it is
    // 20:40, at 20:51 both are 20:41, at 23:00 the fixed time wins, and at 08:00 it is 07:50. No
    // sample date thus lies in the future.
    const Case cases[] = {
        {QTime(20, 50), QDateTime(day, QTime(20, 40))},
        {QTime(20, 51), QDateTime(day, QTime(20, 41))},
        {QTime(23, 0), QDateTime(day, QTime(20, 41))},
        {QTime(8, 0), QDateTime(day, QTime(7, 50))},
    };
    for (const Case& c : cases) {
        const QDateTime now(day, c.created);
        EXPECT_EQ(MockSupportTicketsProvider::at(0, 20, 41, now), c.expected)
            << c.created.toString().toStdString();
        // The first sample ticket takes its change time and the date of its last message from the
        // same calculation, so the two agree.
        const SupportTicket waiting = MockSupportTicketsProvider::sample(now).first();
        EXPECT_EQ(waiting.updatedAt, c.expected);
        EXPECT_EQ(waiting.messages.last().date, c.expected);
    }
    // The first argument counts days back. 18:02 on the day before is earlier than 08:50 on the
    // day itself, so the cap does not apply.
    EXPECT_EQ(MockSupportTicketsProvider::at(1, 18, 2, QDateTime(day, QTime(9, 0))),
              QDateTime(QDate(2026, 3, 4), QTime(18, 2)));
    // Day first, then month, each with two digits: 5 March gives 0503.
    EXPECT_EQ(MockSupportTicketsProvider::fileStamp(day), QStringLiteral("0503"));
}

TEST(MockSupportTicketsProviderTest, ListsLatestChangeFirstAndNumbersNewTicketsOnward)
{
    // A pause between calls, so the second ticket is created later than the first.
    MockSupportTicketsProvider provider(20ms);
    const QList<SupportTicket> fresh = *done(provider.tickets());
    ASSERT_EQ(ticketIDs(provider), (QList<int>{1048, 1045, 1019}));
    EXPECT_TRUE(fresh[0].hasUnread);
    EXPECT_FALSE(fresh[1].hasUnread || fresh[2].hasUnread);
    EXPECT_TRUE(fresh[2].isClosed);
    for (const SupportTicket& ticket : fresh) {
        // In each sample the user writes first and support answers, so the last message is from
        // support.
        ASSERT_EQ(ticket.messages.size(), 2);
        EXPECT_FALSE(ticket.messages[0].fromSupport);
        EXPECT_TRUE(ticket.messages[1].fromSupport);
    }
    EXPECT_TRUE(fresh[0].messages[0].attachments.first().isDiagnostics);

    NewTicketDraft draft;
    draft.subject = QStringLiteral("Тема");
    draft.details.clear();
    draft.attachDiagnostics = true;
    const SupportTicket first = *done(provider.create(draft));
    // Numbering goes on from the highest sample: 1048 + 1. The new ticket is also the latest
    // change and so comes first.
    EXPECT_EQ(first.id, 1049);
    EXPECT_EQ(ticketIDs(provider).first(), 1049);
    ASSERT_EQ(first.messages.size(), 1);
    EXPECT_EQ(first.messages[0].text, QStringLiteral("Тема")) << "no details: the subject is the message";
    EXPECT_EQ(first.messages[0].date, first.createdAt);
    ASSERT_EQ(first.messages[0].attachments.size(), 1);
    const TicketAttachment diagnostics = first.messages[0].attachments[0];
    // The stamp is taken from the ticket's own creation date and not from the clock, so the check
    // also holds when midnight passes during the test.
    EXPECT_EQ(diagnostics.name, QStringLiteral("diagnostics-%1.txt")
                                    .arg(MockSupportTicketsProvider::fileStamp(first.createdAt.date())));
    EXPECT_EQ(diagnostics.sizeBytes, 48000);
    EXPECT_TRUE(diagnostics.isDiagnostics);
    EXPECT_EQ(diagnostics.url, std::nullopt);

    // Only empty details are replaced by the subject. A single space counts as text and is kept as
    // it is.
    draft.details = QStringLiteral(" ");
    draft.attachDiagnostics = false;
    const SupportTicket second = *done(provider.create(draft));
    EXPECT_EQ(second.id, 1050);
    EXPECT_EQ(second.messages[0].text, QStringLiteral(" "));
    EXPECT_TRUE(second.messages[0].attachments.isEmpty());
    EXPECT_EQ(ticketIDs(provider).first(2), (QList<int>{1050, 1049}));
}

TEST(MockSupportTicketsProviderTest, RepliesAndStatusChangesOfKnownAndUnknownTickets)
{
    MockSupportTicketsProvider provider(0ms);
    // A reply may have no text if it brings a file. The attachment's name is the last part of the
    // path.
    const auto replied = done(provider.reply(1019, QString(), QStringLiteral("/home/user/report.pdf")));
    ASSERT_TRUE(replied) << "a closed ticket takes replies";
    // The reply sets the status to in progress but does not reopen the ticket: `isClosed` is
    // separate from the status and stays true.
    EXPECT_EQ(replied->status, SupportTicket::Status::inProgress);
    EXPECT_TRUE(replied->isClosed);
    EXPECT_EQ(replied->messages.size(), 3);
    const TicketAttachment file = replied->messages.last().attachments.first();
    EXPECT_EQ(file.name, QStringLiteral("report.pdf"));
    EXPECT_EQ(file.sizeBytes, 48000);
    EXPECT_FALSE(file.isDiagnostics);
    EXPECT_EQ(file.url, std::nullopt);

    // Closing sets the status to resolved and reopening sets it to in progress, so here both
    // fields change together.
    const auto closed = done(provider.setClosed(1045, true));
    EXPECT_TRUE(closed->isClosed);
    EXPECT_EQ(closed->status, SupportTicket::Status::resolved);
    const auto reopened = done(provider.setClosed(1045, false));
    EXPECT_FALSE(reopened->isClosed);
    EXPECT_EQ(reopened->status, SupportTicket::Status::inProgress);
    // Closing and reopening count as changes, so 1045 has moved above 1048, which led the list at
    // first.
    EXPECT_EQ(ticketIDs(provider).first(), 1045);

    // 1048 is the unread sample. There is no ticket 1, and marking it as read has no effect.
    done(provider.markRead(1048));
    done(provider.markRead(1));
    const QList<SupportTicket> after = *done(provider.tickets());
    EXPECT_TRUE(std::none_of(after.begin(), after.end(), [](const SupportTicket& t) { return t.hasUnread; }));

    const auto missingReply = done(provider.reply(1, QStringLiteral("?"), std::nullopt));
    const auto missingClose = done(provider.setClosed(1, true));
    for (const auto* missing : {&missingReply, &missingClose}) {
        // The error can only be read from a failed result, so the test stops here if the call has
        // succeeded.
        ASSERT_FALSE(*missing);
        EXPECT_EQ(missing->error().kind, SupportError::Kind::api);
        EXPECT_EQ(missing->error().code, QStringLiteral("NOT_FOUND"));
        EXPECT_EQ(missing->error().description(), QStringLiteral("Обращение не найдено"));
    }
    // `after` was taken before the two failing calls, so equality shows that they have changed
    // nothing.
    EXPECT_EQ(*done(provider.tickets()), after);
}

TEST(MockProvidersLifetimeTest, ACallStillEndsWhenItsProviderGoesWhileItWaits)
{
    // One call of each provider is started and left in its 20 ms pause: a listing, a creation and
    // a removal.
    auto tickets = std::make_unique<MockSupportTicketsProvider>(20ms);
    auto listing = tickets->tickets();
    auto styles = std::make_unique<MockAppStylesProvider>(20ms);
    auto created = styles->create(QStringLiteral("Группа"));
    auto dictionary = std::make_unique<MockDictionaryProvider>(20ms);
    auto removal = dictionary->remove(QStringLiteral("m1"));
    // The providers go while their calls are still waiting. Whatever a call needs after its pause
    // must therefore be kept alive by the call itself and not be reached through the provider.
    tickets.reset();
    styles.reset();
    dictionary.reset();
    EXPECT_EQ(done(std::move(listing))->size(), 3);
    EXPECT_EQ(done(std::move(created))->name, QStringLiteral("Группа"));
    EXPECT_TRUE(done(std::move(removal)));
}
