/*
 * Covers the support screen from its date texts up to sending replies and new tickets. Most view
 * tests share a store over a mock provider, and the view is expected to follow the store whether a
 * change starts from a click or from the store itself. The failed upload test instead uses the
 * real API client against the local server, so that the storage request can be made to fail.
 * Loading, marking as read and sending end later, so they are awaited before their results are
 * read.
 */
#include "Features/Support/AttachmentChip.h"
#include "Features/Support/NewTicketSheet.h"
#include "Features/Support/SupportTicketsStore.h"
#include "Features/Support/SupportTicketsView.h"
#include "Features/Support/TicketDetail.h"
#include "Features/Support/TicketFormat.h"
#include "Features/Support/TicketRow.h"

#include "ApiTestServer.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "Services/Network/StorageTransfer.h"
#include "Services/Support/SupportTicketsAPIClient.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "SupportPeer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Wraps a ready value as the coroutine the API client expects from its token functions. The text
// is taken by value, so it lives in the coroutine's own frame and not in the caller's.
QCoro::Task<std::optional<QString>> textTask(std::optional<QString> text)
{
    co_return text;
}

void clickWidget(QWidget* widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

class SupportScreenTest : public ::testing::Test
{
protected:
    SupportScreenTest() : m_store(std::make_unique<MockSupportTicketsProvider>(), true) {}

    // Each test owns its view, while the store belongs to the fixture: the view is destroyed
    // first, and a test can change the store behind it and watch it respond.
    std::unique_ptr<SupportTicketsView> screen()
    {
        auto view = std::make_unique<SupportTicketsView>(m_store, m_opener);
        view->resize(950, 840);
        view->show();
        return view;
    }

    FakeUrlOpener m_opener;
    SupportTicketsStore m_store;
};

} // namespace

TEST(TicketFormatTest, TodayYesterdayAndEarlierDays)
{
    // A fixed moment keeps the cases independent of the real clock. One hour earlier is 14:00 the
    // same day, one day earlier is the 16th, and a date two days ahead gets the plain day form, as
    // does one five days back.
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 0));
    // Only the beginning is compared, which leaves the form of the time after the comma open.
    EXPECT_TRUE(TicketFormat::updated(now.addSecs(-3600), now).startsWith(QStringLiteral("сегодня, ")));
    EXPECT_TRUE(TicketFormat::updated(now.addDays(-1), now).startsWith(QStringLiteral("вчера, ")));
    EXPECT_EQ(TicketFormat::updated(now.addDays(-5), now), TicketFormat::day(now.addDays(-5)));
    EXPECT_EQ(TicketFormat::updated(now.addDays(2), now), TicketFormat::day(now.addDays(2)));
}

// A day is written in the order of the user's locale, the same way the meetings write it.
TEST(TicketFormatTest, WritesADayInTheOrderOfTheLocale)
{
    // A default-constructed QLocale copies the current default, which is put back at the end so
    // that later tests are not affected.
    const QLocale before;
    const QDateTime day(QDate(2026, 12, 27), QTime(12, 0));
    const struct
    {
        const char* locale;
        const char* expected;
    } cases[] = {{"en_US", "Dec 27"}, {"ru_RU", "27 дек."}, {"de_DE", "27. Dez."}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.locale);
        QLocale::setDefault(QLocale(QLatin1String(item.locale)));
        // A non-fatal check on purpose of order: an assertion that returned from here would skip
        // the restoring of the default locale.
        EXPECT_EQ(TicketFormat::day(day), QString::fromUtf8(item.expected));
    }
    QLocale::setDefault(before);
}

TEST_F(SupportScreenTest, ListsTheTabsTicketsLatestFirstAndOpensAThread)
{
    auto view = screen();
    ASSERT_TRUE(waitUntil([&] { return view->rows().size() == 2; }));
    EXPECT_EQ(view->rows()[0]->ticketID(), 1048) << "answered today";
    EXPECT_EQ(view->rows()[1]->ticketID(), 1045);
    // isVisibleTo asks whether the dot would show within its row, whatever the state of the
    // widgets further up.
    EXPECT_TRUE(view->rows()[0]->unreadDot()->isVisibleTo(view->rows()[0]));
    EXPECT_TRUE(view->rows()[0]->metaText().startsWith(QStringLiteral("#1048 · Ошибка · ")));
    EXPECT_EQ(m_store.unreadCount(), 1);

    view->setTab(SupportTicketsView::Tab::closed);
    // No wait is needed after switching tabs: the tickets are already loaded and the rows are
    // rebuilt at once.
    ASSERT_EQ(view->rows().size(), 1);
    EXPECT_EQ(view->rows()[0]->ticketID(), 1019);
    view->setTab(SupportTicketsView::Tab::open);

    // The rows are read again after the switch back, since the earlier ones may have been
    // replaced.
    clickWidget(view->rows()[0]);
    ASSERT_NE(view->detail(), nullptr);
    EXPECT_EQ(view->detail()->ticketID(), 1048);
    EXPECT_FALSE(view->tabs()->isVisibleTo(view.get())) << "the tabs hide while a thread is open";
    EXPECT_TRUE(waitUntil([&] { return m_store.unreadCount() == 0; })) << "opening the thread marks it read";
    EXPECT_EQ(view->detail()->messageRows().size(), 2);
    EXPECT_TRUE(view->detail()->composer()->isVisibleTo(view->detail()));
    EXPECT_FALSE(view->detail()->closedBar()->isVisibleTo(view->detail()));

    // Closes the ticket through the store and not through the view, so the open thread has to pick
    // up the change by itself.
    QCoro::waitFor(m_store.setClosed(1048, true));
    EXPECT_TRUE(view->detail()->closedBar()->isVisibleTo(view->detail()))
        << "the closed bar replaces the composer";
    clickWidget(view->detail()->reopenButton());
    ASSERT_TRUE(waitUntil([&] { return view->detail()->composer()->isVisibleTo(view->detail()); }));

    // An empty ID leads back to the list: the thread view is gone and the rows are there again.
    view->setOpenTicketID(std::nullopt);
    EXPECT_EQ(view->detail(), nullptr);
    EXPECT_FALSE(view->rows().isEmpty());
}

TEST_F(SupportScreenTest, TheComposerSendsOnlyTextAndRefusesLargeFiles)
{
    auto view = screen();
    ASSERT_TRUE(waitUntil([&] { return !view->rows().isEmpty(); }));
    view->setOpenTicketID(1045);
    TicketDetail* detail = view->detail();
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(waitUntil([&] { return detail->isVisible(); }));
    EXPECT_FALSE(detail->sendButton()->isEnabled());
    // The text is not empty but holds nothing except whitespace, which has to count as no reply.
    detail->replyBox()->setText(QStringLiteral("  \n "));
    EXPECT_FALSE(detail->sendButton()->isEnabled()) << "spaces and line breaks are no reply";

    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("large.zip"));
    QFile file(large);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Sets the length without writing any content, one byte above the limit.
    ASSERT_TRUE(file.resize(TicketDetail::kMaxAttachmentBytes + 1));
    file.close();
    // Takes the place of a file dialog, which would stop the test. It returns the same path on
    // every call, so the later pick sees the file at its new size.
    detail->setFilePicker([large](QWidget*) { return std::optional<QString>(large); });
    detail->pickAttachment();
    EXPECT_EQ(detail->attachment(), std::nullopt);
    EXPECT_EQ(detail->attachmentError(), QStringLiteral("Файл больше 20 МБ"));
    // Cut to exactly the limit, to show that the bound itself is still allowed and that an earlier
    // refusal does not block a new pick.
    ASSERT_TRUE(QFile::resize(large, TicketDetail::kMaxAttachmentBytes));
    detail->pickAttachment();
    EXPECT_EQ(detail->attachment(), large) << "exactly 20 MB is accepted";

    detail->replyBox()->setText(QStringLiteral("Вот архив"));
    ASSERT_TRUE(detail->sendButton()->isEnabled());
    clickWidget(detail->sendButton());
    // The message reaches the store before the sending state necessarily ends, and the composer is
    // checked only after both, hence two waits.
    ASSERT_TRUE(waitUntil([&] { return m_store.ticket(1045)->messages.size() == 3; }));
    ASSERT_TRUE(waitUntil([&] { return !detail->isSending(); }));
    EXPECT_EQ(detail->replyBox()->text(), QString()) << "a sent reply clears the composer";
    EXPECT_EQ(detail->attachment(), std::nullopt);
    EXPECT_EQ(m_store.ticket(1045)->messages.last().attachments.first().name, QStringLiteral("large.zip"));
}

TEST(SupportReplyTest, AFailedUploadLeavesTheDraftIntact)
{
    TestServer& server = ApiTestServer::instance();
    server.clearRequests();
    server.acceptToken(QStringLiteral("composer-token"));
    auto peer = SupportPeer::install(server);
    // The ticket starts without messages, so after the failure the list must still be empty and
    // after the retry hold exactly one.
    peer->addTicket(QJsonObject{{"number", 5},
                                {"category", "bug"},
                                {"subject", "Ошибка"},
                                {"status", "open"},
                                {"has_unread", false},
                                {"messages", QJsonArray{}}});
    QTemporaryDir dir;
    QNetworkAccessManager network;
    StorageTransfer storage;
    auto client = std::make_unique<SupportTicketsAPIClient>(
        RestClient(network, ApiTestServer::baseUrl(), &storage),
        [] { return textTask(QStringLiteral("composer-token")); }, [] { return textTask(std::nullopt); },
        SupportDiagnostics(dir.filePath(QStringLiteral("logs")), dir.filePath(QStringLiteral("out")), {}));
    // The store owns the client from here on; the network and storage objects the client was built
    // with are declared earlier and so outlive it.
    SupportTicketsStore store(std::move(client), false);
    QCoro::waitFor(store.load());
    FakeUrlOpener opener;
    // The thread view is built directly, without the screen around it. The ticket is dereferenced
    // here, so the load above must have finished.
    TicketDetail detail(store, *store.ticket(5), opener, [] {});
    detail.show();

    const QString path = dir.filePath(QStringLiteral("log.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("log");
    file.close();
    detail.setFilePicker([path](QWidget*) { return std::optional<QString>(path); });
    detail.pickAttachment();
    detail.replyBox()->setText(QStringLiteral("Прикладываю журнал"));
    // Fails a single upload whose path matches, and has to be set before the send. Nothing needs
    // undoing for the second attempt.
    peer->failNext("PUT", QStringLiteral("/support-storage/.*"), ScriptedResponse::raw(500, {}));
    detail.send();
    ASSERT_TRUE(waitUntil([&] { return !detail.isSending(); }));
    // The failed upload stops the reply as a whole: the error is set, the text and file stay in
    // the composer, and no message without its file is added.
    EXPECT_EQ(store.errorMessage(), QStringLiteral("Не удалось загрузить файл"));
    EXPECT_EQ(detail.replyBox()->text(), QStringLiteral("Прикладываю журнал"));
    EXPECT_EQ(detail.attachment(), path);
    EXPECT_TRUE(store.ticket(5)->messages.isEmpty());

    // Sends again without touching the draft, which works only because the text and the attachment
    // were kept.
    detail.send();
    ASSERT_TRUE(waitUntil([&] { return !detail.isSending(); }));
    ASSERT_EQ(store.ticket(5)->messages.size(), 1);
    EXPECT_EQ(store.ticket(5)->messages.first().attachments.first().name, QStringLiteral("log.txt"));
    EXPECT_EQ(detail.replyBox()->text(), QString());
}

TEST(AttachmentChipTest, OnlyAnAddressTheServiceGaveOpens)
{
    FakeUrlOpener opener;
    // The last value marks the file as diagnostics, so the chip shows a fixed title in place of
    // the file name.
    AttachmentChip diagnostics(TicketAttachment{QStringLiteral("a"), QStringLiteral("kestro-diagnostics.txt"),
                                                1200, QUrl(QStringLiteral("https://example.org/a")), true},
                               opener);
    EXPECT_EQ(diagnostics.title(), QStringLiteral("Диагностика"));
    EXPECT_EQ(diagnostics.toolTip(), QStringLiteral("Открыть Диагностика"));
    diagnostics.show();
    clickWidget(&diagnostics);
    ASSERT_EQ(opener.openedUrls().size(), 1);

    // This attachment has no address. It uses the same opener, so the count staying at 1 shows
    // that its click opened nothing.
    AttachmentChip missing(
        TicketAttachment{QStringLiteral("b"), QStringLiteral("photo.png"), 10, std::nullopt, false}, opener);
    missing.show();
    clickWidget(&missing);
    EXPECT_EQ(opener.openedUrls().size(), 1) << "a file without an address does not open";
}

TEST(NewTicketSheetTest, SendsATrimmedCopyOnlyWithASubject)
{
    // Stays empty until the sheet hands over a draft, which tells a refused send from one with
    // empty fields.
    std::optional<NewTicketDraft> sent;
    int closes = 0;
    // Both functions write to the locals above by reference, so those are declared first and
    // outlive the sheet.
    NewTicketSheet sheet([&](NewTicketDraft draft) { sent = draft; }, [&] { ++closes; });
    sheet.show();
    EXPECT_EQ(sheet.draft().category, QStringLiteral("Ошибка"));
    EXPECT_TRUE(sheet.draft().attachDiagnostics);
    sheet.subjectField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(sheet.canSend());
    // Calls send directly, so the refusal has to come from the method itself and not just from the
    // state of the button.
    sheet.send();
    EXPECT_FALSE(sent);

    // The chip at index 2 is the one whose category arrives in the draft below; the sheet starts
    // on another.
    clickWidget(sheet.categoryChips()[2]);
    sheet.subjectField()->setText(QStringLiteral("  Не приходит счёт "));
    sheet.detailsField()->setText(QStringLiteral(" подробности \n"));
    clickWidget(sheet.sendButton());
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->category, QStringLiteral("Оплата"));
    EXPECT_EQ(sent->subject, QStringLiteral("Не приходит счёт"));
    EXPECT_EQ(sent->details, QStringLiteral("подробности"));
    // One close for the accepted send; the refused one before it must have left the sheet open.
    EXPECT_EQ(closes, 1);
}
