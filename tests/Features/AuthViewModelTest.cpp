/*
 * Checks how the sign-in view model combines the login service and the network state, using a fake
 * of each. Its getters give the current values at once, while its signals arrive later through the
 * event loop. Tests of values therefore read them straight after a call, and tests of signals set
 * up a spy first, make the change and then let the loop run. Actions are passed to the service
 * without conditions.
 */
#include "Features/Auth/AuthViewModel.h"
#include "../Shared/Eventually.h"
#include "FakeLoginController.h"
#include "FakeNetworkReachability.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The first three flags are set on the fakes and the last two are expected: offline is the
// opposite of connected, and canStart needs a connection and no loading.
struct ReadinessCase
{
    const char* name;
    bool connected;
    bool loading;
    bool awaiting;
    bool offline;
    bool canStart;
};

class AuthViewModelReadiness : public ::testing::TestWithParam<ReadinessCase>
{};

TEST_P(AuthViewModelReadiness, OfflineAndStartFollowTheNetworkAndTheBusyService)
{
    const ReadinessCase& c = GetParam();
    FakeLoginController auth;
    FakeNetworkReachability network(c.connected);
    // Set before the view model exists, so this covers the values it starts with, without any
    // signal.
    auth.setLoading(c.loading);
    auth.setAwaitingBrowser(c.awaiting);
    AuthViewModel viewModel(auth, network);

    EXPECT_EQ(viewModel.isOffline(), c.offline);
    EXPECT_EQ(viewModel.canStartBrowserLogin(), c.canStart);
    EXPECT_EQ(viewModel.isLoading(), c.loading);
    EXPECT_EQ(viewModel.isAwaitingBrowser(), c.awaiting);
}

// The name becomes part of the test's name, so it may hold only letters, digits and underscores
// and must be unique.
INSTANTIATE_TEST_SUITE_P(States, AuthViewModelReadiness,
                         ::testing::Values(ReadinessCase{"idle", true, false, false, false, true},
                                           ReadinessCase{"finishing", true, true, false, false, false},
                                           ReadinessCase{"offline", false, false, false, true, false},
                                           ReadinessCase{"offlineFinishing", false, true, false, true, false},
                                           // An open browser page does not block a new start.
                                           ReadinessCase{"waiting", true, false, true, false, true},
                                           ReadinessCase{"offlineWaiting", false, false, true, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AuthViewModel, ActionsGoToTheServiceEveryTimeWithoutGuards)
{
    FakeLoginController auth;
    FakeNetworkReachability network(false);
    AuthViewModel viewModel(auth, network);

    viewModel.startBrowserLogin();
    viewModel.startBrowserLogin();
    EXPECT_EQ(auth.loginCalls(), 2) << "offline does not stop the call; the screen gates its button";
    EXPECT_EQ(auth.cancelCalls(), 0);

    // A fresh service with no sign-in under way shows that cancelling is passed on even when there
    // is nothing to cancel.
    FakeLoginController idle;
    AuthViewModel idleViewModel(idle, network);
    idleViewModel.cancelLogin();
    EXPECT_EQ(idle.cancelCalls(), 1);
    EXPECT_EQ(idle.loginCalls(), 0);
}

TEST(AuthViewModel, EachServiceChangeArrivesLaterAsOneChangeWithCurrentValues)
{
    FakeLoginController auth;
    FakeNetworkReachability network;
    AuthViewModel viewModel(auth, network);
    // The spies must be connected before the first change, or they would miss its signals.
    QSignalSpy changed(&viewModel, &AuthViewModel::changed);
    QSignalSpy awaiting(&viewModel, &AuthViewModel::isAwaitingBrowserChanged);
    QSignalSpy offline(&viewModel, &AuthViewModel::isOfflineChanged);
    QSignalSpy canStart(&viewModel, &AuthViewModel::canStartBrowserLoginChanged);

    auth.setAwaitingBrowser(true);
    EXPECT_EQ(changed.count(), 0) << "never delivered from inside the service's own notification";
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.count(), 1);
    ASSERT_EQ(awaiting.count(), 1);
    EXPECT_TRUE(awaiting.at(0).at(0).toBool());

    network.setConnected(false);
    EXPECT_EQ(changed.count(), 1);
    ASSERT_TRUE(changed.wait(5000));
    EXPECT_EQ(changed.count(), 2);
    // Each change emits the signals of the properties that did not change as well. The first
    // emission came with the awaiting change, so index 1 is the one the network change caused.
    ASSERT_EQ(offline.count(), 2);
    EXPECT_TRUE(offline.at(1).at(0).toBool());
    ASSERT_EQ(canStart.count(), 2);
    EXPECT_FALSE(canStart.at(1).at(0).toBool());
}

TEST(AuthViewModel, EqualAssignmentsArePassedOnToo)
{
    FakeLoginController auth;
    FakeNetworkReachability network;
    AuthViewModel viewModel(auth, network);
    QSignalSpy loading(&viewModel, &AuthViewModel::isLoadingChanged);

    // Both assignments repeat the value already held. Each still emits isLoadingChanged, even the
    // one on the network, which makes two.
    auth.setLoading(false);
    network.setConnected(true);
    ASSERT_TRUE(loading.wait(5000));
    // wait() may return after the first emission; this turn of the loop delivers any that is still
    // queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(loading.count(), 2);
}

TEST(AuthViewModel, NothingArrivesAfterTheViewModelIsGone)
{
    FakeLoginController auth;
    FakeNetworkReachability network;
    auto viewModel = std::make_unique<AuthViewModel>(auth, network);
    QObject receiver;
    int deliveries = 0;
    QObject::connect(viewModel.get(), &AuthViewModel::changed, &receiver, [&] { ++deliveries; });

    // Both changes are pending when the view model is destroyed, since the loop has not run in
    // between; their delivery must die with it.
    auth.setAuthError(QStringLiteral("Нет ответа от сервера. Проверьте подключение к интернету."));
    network.setConnected(false);
    viewModel.reset();
    QCoreApplication::processEvents();
    // The second pair shows that the service and the network no longer reach the destroyed object.
    auth.setLoading(true);
    network.setConnected(true);
    QCoreApplication::processEvents();

    EXPECT_EQ(deliveries, 0);
}

TEST(AuthViewModel, FollowsTheSignInFromStartToCompletion)
{
    FakeLoginController auth;
    FakeNetworkReachability network;
    AuthViewModel viewModel(auth, network);
    QSignalSpy changed(&viewModel, &AuthViewModel::changed);
    auth.setAuthError(QStringLiteral("Сервер не вернул callback URL."));

    viewModel.startBrowserLogin();
    // No event loop has run since the start, so the getters must read the service and not a copy
    // refreshed by the signals.
    EXPECT_TRUE(viewModel.isAwaitingBrowser());
    EXPECT_EQ(viewModel.authError(), std::nullopt) << "a new start clears the earlier message";
    EXPECT_TRUE(viewModel.canStartBrowserLogin());

    auth.setAuthError(QStringLiteral("Нет ответа от сервера. Проверьте подключение к интернету."));
    viewModel.cancelLogin();
    EXPECT_FALSE(viewModel.isAwaitingBrowser());
    EXPECT_EQ(viewModel.authError(),
              QStringLiteral("Нет ответа от сервера. Проверьте подключение к интернету."))
        << "cancelling keeps the message";

    viewModel.startBrowserLogin();
    // The browser has answered: waiting ends and loading begins, and only loading blocks a new
    // start.
    auth.setAwaitingBrowser(false);
    auth.setLoading(true);
    EXPECT_FALSE(viewModel.canStartBrowserLogin()) << "busy finishing the sign-in";
    auth.setLoading(false);
    EXPECT_TRUE(viewModel.canStartBrowserLogin());
    EXPECT_FALSE(viewModel.isAwaitingBrowser());

    // Ten assignments by the service, ten changes of the view model.
    EXPECT_TRUE(eventually([&] { return changed.count() == 10; })) << changed.count();
    // One more turn of the loop after the tenth change would bring an eleventh to light.
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 10);
}

} // namespace
