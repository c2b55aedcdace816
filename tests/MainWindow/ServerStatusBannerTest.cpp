/*
 * Shows the server status banner over a real monitor that polls a local test server, and changes
 * the server's answers and the reported network path to move the monitor between states. A test
 * sets the answer, runs a check to its end and then reads both the monitor's status and the
 * banner. The banner gets no calls from the tests to refresh itself, so it has to follow the
 * monitor on its own.
 */
#include "Features/Main/ServerStatusBanner.h"

#include "ApiTestServer.h"
#include "FakeNetworkPathSource.h"
#include "FakeWakeSource.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Styles/Controls/DSButton.h"

#include <QCoroTask>
#include <QNetworkAccessManager>

#include <gtest/gtest.h>

namespace {

using Status = ServerStatusMonitor::Status;

const QString kHealth = QStringLiteral("/api/health");

// A monitor over the local test server, and the banner that shows it.
class BannerHarness
{
public:
    // The test server is one shared instance, so the recorded requests and the health answer are
    // reset here, or an earlier test's settings would carry over.
    BannerHarness()
    {
        server().clearRequests();
        answer(200);
        auto path = std::make_unique<FakeNetworkPathSource>();
        // The monitor takes ownership in the move below; this pointer is kept so that tests can
        // report path changes. The local variable hides the member, hence this->.
        this->path = path.get();
        monitor =
            std::make_unique<ServerStatusMonitor>(RestClient(network, ApiTestServer::baseUrl()),
                                                  std::move(path), std::make_unique<FakeWakeSource>(), 400);
        banner = std::make_unique<ServerStatusBanner>(*monitor);
        banner->resize(700, 120);
    }

    QNetworkAccessManager network;
    static TestServer& server() { return ApiTestServer::instance(); }
    static void answer(int status) { server().respondJson("GET", kHealth, status, QByteArray("{}")); }

    // Runs the event loop until the check has finished, so its result can be read on the next
    // line.
    void check() { QCoro::waitFor(monitor->checkNow()); }

    FakeNetworkPathSource* path = nullptr;
    std::unique_ptr<ServerStatusMonitor> monitor;
    // Built on the monitor and declared after it, so the banner is destroyed first.
    std::unique_ptr<ServerStatusBanner> banner;
};

} // namespace

TEST(ServerStatusBannerTest, TheBannerFollowsTheServerGoingDownAndComingBack)
{
    BannerHarness harness;
    harness.check();
    EXPECT_FALSE(harness.banner->isShown());
    EXPECT_TRUE(harness.banner->isHidden()) << "takes no space while the server answers";

    harness.answer(503);
    harness.check();
    EXPECT_FALSE(harness.banner->isShown()) << "one failure changes nothing";
    // The second failure in a row is the one that turns the status to serverDown.
    harness.check();
    ASSERT_EQ(harness.monitor->status(), Status::serverDown);
    EXPECT_TRUE(harness.banner->isShown());
    EXPECT_FALSE(harness.banner->isHidden());
    EXPECT_EQ(harness.banner->title(), QStringLiteral("Нет связи с сервером Kestro"));

    harness.answer(200);
    // Taken just before the click, so the difference counts only what the button sends and not the
    // three checks made earlier.
    const qsizetype before = harness.server().requests().size();
    harness.banner->checkButton()->click();
    ASSERT_TRUE(waitUntil([&] { return harness.monitor->status() == Status::ok; }));
    EXPECT_EQ(harness.server().requests().size(), before + 1) << "the button asks once";
    // isShown turns false at once, while the widget itself is hidden only after the fade, which is
    // why the next line waits.
    EXPECT_FALSE(harness.banner->isShown());
    ASSERT_TRUE(waitUntil([&] { return harness.banner->isHidden(); })) << "fades out, then takes no space";
}

TEST(ServerStatusBannerTest, NoNetworkNamesTheInternetAndAChecksShowsTheSpinner)
{
    BannerHarness harness;
    // The request does not get out in time, and the path says the machine is offline.
    harness.server().route("GET", kHealth, [](const RecordedRequest&) {
        return ScriptedResponse::raw(200, "{}").withDelay(4000);
    });
    // The path is set before the check, as it decides how a failed request is read. With the
    // machine offline one failure is enough for noInternet, unlike the two a 503 needs.
    harness.path->report(false);
    harness.check();
    ASSERT_EQ(harness.monitor->status(), Status::noInternet);
    EXPECT_EQ(harness.banner->title(), QStringLiteral("Нет подключения к интернету"));

    harness.path->report(true);
    harness.server().route("GET", kHealth, [](const RecordedRequest&) {
        return ScriptedResponse::raw(200, "{}").withDelay(300);
    });
    // The task is started but not yet awaited: the delayed answer leaves the check under way, so
    // the lines below can look at the banner in the middle of it.
    auto check = harness.monitor->checkNow();
    ASSERT_TRUE(harness.monitor->isChecking());
    EXPECT_TRUE(harness.banner->checkButton()->isHidden());
    EXPECT_FALSE(harness.banner->spinner()->isHidden());
    // Finishes the same check; the task is moved in because it can be awaited only by its one
    // owner.
    QCoro::waitFor(std::move(check));
    EXPECT_FALSE(harness.banner->isShown());
    EXPECT_FALSE(harness.banner->checkButton()->isHidden());
}
