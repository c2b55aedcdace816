/*
 * Replaces the page's media export with a coroutine the test steers through a shared
 * HandDrivenExport, so each stage of a download is reached by setting a flag and not by timing.
 * The fixture seeds one completed meeting on a scripted peer, loads a SecretaryStore from it and
 * builds a MeetingDetailView whose save path and file reveal are lambdas. Both tests call
 * download(), run the event loop until the export has started or ended, and then read the page's
 * state and the list of revealed paths.
 */
#include "ApiTestServer.h"
#include "Core/Base/PauseFor.h"
#include "Core/NotificationCenter.h"
#include "Features/Meetings/MeetingDetailView.h"
#include "Platform/Fake/FakeClipboard.h"
#include "Platform/Fake/FakeDesktopNotifier.h"
#include "Platform/Fake/FakeSleepMonitor.h"
#include "SecretaryPeer.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/Secretary/SecretaryAPIClient.h"
#include "Shared/Styles/Controls/DSLabel.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

// The page's media download as the user follows it: the share done shows beside the spinner, the
// cancel button stops the export without an error or a file shown, and a finished export shows
// its file.
namespace {

const QString kDownloadsToken = QStringLiteral("meeting-downloads-token");

// The token is a by-value parameter, so it lives in the coroutine's frame and stays valid after
// the lambda that made the call has returned.
QCoro::Task<std::optional<QString>> downloadsTokenOf(std::optional<QString> token)
{
    co_return token;
}

// An export driven by the test: it reports the share it is given and ends when told, or once
// cancelled.
struct HandDrivenExport
{
    // Empty until the export coroutine has begun to run, so a test waits for started before
    // calling it.
    std::function<void(double)> progress;
    bool started = false;
    bool finish = false;
    // Returned as the export's result: nullopt means success, a text is the failure the page is
    // expected to report.
    std::optional<QString> error;
    bool sawCancel = false;
};

// The driver is a raw pointer and must outlive the coroutine; progress and cancel come by value
// and belong to its frame.
QCoro::Task<std::optional<QString>>
runHandDrivenExport(HandDrivenExport* driver, std::function<void(double)> progress, CancelToken cancel)
{
    driver->progress = std::move(progress);
    driver->started = true;
    // The flags change on this same thread while the coroutine is paused, so it notices them
    // within about 10 ms. If finish is already set on entry, the body is skipped and the export
    // ends without pausing.
    while (!driver->finish && !cancel.isCancelled()) {
        co_await pauseFor(std::chrono::milliseconds(10));
    }
    driver->sawCancel = cancel.isCancelled();
    co_return driver->error;
}

class MeetingDownloadsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before the store is built, so that files located through the data home land in the
        // temporary directory.
        qputenv("XDG_DATA_HOME", m_home.path().toLocal8Bit());
        ApiTestServer::instance().acceptToken(kDownloadsToken);
        m_peer = SecretaryPeer::install(ApiTestServer::instance());
        m_peer->addMeeting(QJsonObject{{"public_ref", "m1"},
                                       {"title", "Планёрка"},
                                       {"status", "completed"},
                                       {"created_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
                                       {"duration_seconds", 600},
                                       {"action_items", QJsonArray{}},
                                       {"speakers", QJsonArray{}},
                                       {"segments", QJsonArray{}}});
        SecretaryStore::Collaborators c;
        AccessTokenProvider tokens = [] { return downloadsTokenOf(kDownloadsToken); };
        c.provider = std::make_shared<SecretaryAPIClient>(ApiTestServer::restClient(), tokens);
        c.getToken = tokens;
        c.notifier = &m_notifier;
        c.clipboard = &m_clipboard;
        c.sleepMonitor = &m_sleep;
        c.notifications = &m_notifications;
        m_store = std::make_unique<SecretaryStore>(std::move(c));
        QCoro::waitFor(m_store->load());
        // The tests dereference this meeting without a check; a fatal failure here keeps their
        // bodies from running.
        ASSERT_TRUE(m_store->meeting(QStringLiteral("m1")));
    }

    std::unique_ptr<MeetingDetailView> makePage()
    {
        MeetingPageContext context{&m_clipboard, {}, {}, {}, {}, {}, {}, {}};
        // The pointer stays valid across exports because a test resets m_export by assigning to it
        // in place.
        HandDrivenExport* driver = &m_export;
        context.exportMedia = [driver](MeetingPlayback, MeetingPageContext::MediaKind, QString,
                                       std::function<void(double)> progress, CancelToken cancel) {
            return runHandDrivenExport(driver, std::move(progress), std::move(cancel));
        };
        // Answers at once without a dialog and keeps the proposed name in the path, which lets a
        // test check that name through m_revealed.
        context.chooseSavePath = [](QWidget*, const QString& name, const QString&) {
            return std::optional<QString>(QStringLiteral("/downloads/") + name);
        };
        context.revealFile = [this](const QString& path) { m_revealed.append(path); };
        auto page = std::make_unique<MeetingDetailView>(
            *m_store, context, QStringLiteral("m1"), [] {}, [](QString) {});
        page->resize(1100, 800);
        page->show();
        return page;
    }

    // Gives an empty string both when there is no notice and when the notice holds no label.
    QString noticeText(MeetingDetailView& page) const
    {
        QWidget* notice = page.topBar()->findChild<QWidget*>(QStringLiteral("exportNotice"));
        DSLabel* label = notice ? notice->findChild<DSLabel*>() : nullptr;
        return label ? label->text() : QString();
    }

    QTemporaryDir m_home;
    std::shared_ptr<SecretaryPeer> m_peer;
    FakeClipboard m_clipboard;
    FakeDesktopNotifier m_notifier;
    FakeSleepMonitor m_sleep;
    NotificationCenter m_notifications;
    // Declared after the fakes it holds pointers to, so it is destroyed before them.
    std::unique_ptr<SecretaryStore> m_store;
    HandDrivenExport m_export;
    QStringList m_revealed;
};

} // namespace

TEST_F(MeetingDownloadsTest, TheNoticeShowsTheShareDoneAndCancellingEndsWithoutErrorOrFile)
{
    auto page = makePage();
    page->download(*m_store->meeting(QStringLiteral("m1")), MeetingPageContext::MediaKind::audio);
    // Checked before the event loop runs: the page has to count as exporting as soon as download()
    // returns.
    EXPECT_TRUE(page->isExporting());
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_export.started; }, 10000));
    EXPECT_EQ(noticeText(*page), QStringLiteral("Готовим файл…"));

    m_export.progress(0.42);
    EXPECT_EQ(page->exportProgress(), std::optional<double>(0.42));
    EXPECT_EQ(noticeText(*page), QStringLiteral("Готовим файл… 42 %"));

    auto* cancel = page->topBar()->findChild<QAbstractButton*>(QStringLiteral("cancelExport"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    ASSERT_TRUE(QTest::qWaitFor([&page] { return !page->isExporting(); }, 10000));
    EXPECT_TRUE(m_export.sawCancel);
    EXPECT_FALSE(page->exportError());
    EXPECT_TRUE(m_revealed.isEmpty());
    // findChild also finds hidden widgets, so the notice has to be gone from the top bar, not just
    // hidden.
    EXPECT_EQ(page->topBar()->findChild<QWidget*>(QStringLiteral("exportNotice")), nullptr);
}

TEST_F(MeetingDownloadsTest, AFinishedExportShowsItsFileAndAFailedOneItsError)
{
    auto page = makePage();
    const Meeting meeting = *m_store->meeting(QStringLiteral("m1"));
    page->download(meeting, MeetingPageContext::MediaKind::video);
    ASSERT_TRUE(QTest::qWaitFor([this] { return m_export.started; }, 10000));
    m_export.finish = true;
    ASSERT_TRUE(QTest::qWaitFor([&page] { return !page->isExporting(); }, 10000));
    EXPECT_EQ(m_revealed, QStringList{QStringLiteral("/downloads/Планёрка.mp4")});

    // Clears started, progress and finish of the first run. The first coroutine has read its last
    // value from the driver by now, as the page no longer reports an export.
    m_export = HandDrivenExport{};
    m_export.error = QStringLiteral("Не удалось собрать файл");
    m_export.finish = true;
    page->download(meeting, MeetingPageContext::MediaKind::audio);
    ASSERT_TRUE(QTest::qWaitFor([&page] { return !page->isExporting(); }, 10000));
    EXPECT_EQ(page->exportError(), std::optional<QString>(QStringLiteral("Не удалось собрать файл")));
    // The one entry is the video of the first export; the failed one added none.
    EXPECT_EQ(m_revealed.size(), 1);
}
