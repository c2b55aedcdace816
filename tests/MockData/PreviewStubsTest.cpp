#include "Features/Account/AccountViewModel.h"
#include "Features/Auth/AuthViewModel.h"
#include "PreviewSupport/Auth/AuthPreviewDependencies.h"
#include "PreviewSupport/Main/AccountPreviewBox.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/StatisticsPreviewBox.h"
#include "Services/Usage/StatisticsViewModel.h"

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

namespace {

// Counts the loads the statistics reach and the token they carry.
class CountingPreviewUsage : public StatisticsPreviewUsageStub
{
public:
    // Notes the token before handing over to the stub, so the call is recorded whatever the stub
    // does with it.
    QCoro::Task<> load(QString token) override
    {
        tokens.append(token);
        co_await StatisticsPreviewUsageStub::load(token);
    }

    QStringList tokens;
};

} // namespace

TEST(PreviewStubsTest, SignInStandInClearsTheMessageBeforeWaitingForTheBrowser)
{
    AuthPreviewDependencies holder;
    EXPECT_TRUE(holder.network().isConnected());
    EXPECT_FALSE(AuthPreviewNetworkStub(false).isConnected());
    EXPECT_EQ(&holder.viewModel(), &holder.viewModel()) << "built once";
    EXPECT_FALSE(holder.viewModel().isOffline());

    // The error is set before the observer is attached, so this change is not recorded and the
    // list starts with the login itself.
    holder.auth().setAuthError(QStringLiteral("Ошибка"));
    QList<std::pair<bool, bool>> seen; // (error present, awaiting)
    QObject context;
    holder.auth().observeChanges(&context, [&] {
        seen.append({holder.auth().authError().has_value(), holder.auth().isAwaitingBrowser()});
    });
    holder.viewModel().startBrowserLogin();
    // Two separate notifications are expected: first the old error goes, then the waiting begins.
    // A single change, or the reverse order, would let an observer see the waiting state together
    // with a stale message.
    EXPECT_EQ(seen, (QList<std::pair<bool, bool>>{{false, false}, {false, true}}));
    holder.auth().login();
    EXPECT_TRUE(holder.auth().isAwaitingBrowser());
    holder.viewModel().cancelLogin();
    EXPECT_FALSE(holder.auth().isAwaitingBrowser());
    EXPECT_FALSE(holder.auth().isLoading());

    // A second holder has its own objects, so previews shown side by side don't share state.
    AuthPreviewDependencies other;
    EXPECT_NE(&other.viewModel(), &holder.viewModel());
    EXPECT_NE(&other.auth(), &holder.auth());
}

TEST(PreviewStubsTest, TheAccountAndStatisticsHoldersShowTheFixedSampleWhateverIsDone)
{
    AccountPreviewBox account(
        QStringLiteral("https://id.example.invalid/realms/kestro/protocol/openid-connect"));
    EXPECT_EQ(&account.viewModel(), &account.viewModel());
    const MainWindowPreviewAuthStub mainWindow;
    EXPECT_EQ(account.auth().userName(), mainWindow.userName());
    EXPECT_EQ(account.auth().userEmail(), mainWindow.userEmail());
    // The change is reported as successful, yet the name stays the sample one, and logging out
    // doesn't clear it either. The view model must agree with the stub of the main window.
    EXPECT_TRUE(QCoro::waitFor(account.auth().updateName(QString())));
    account.auth().logout();
    EXPECT_EQ(account.viewModel().userName(), mainWindow.userName());
    EXPECT_EQ(account.viewModel().userEmail(), mainWindow.userEmail());

    StatisticsPreviewBox statistics;
    EXPECT_EQ(&statistics.viewModel(), &statistics.viewModel());
    const std::optional<QString> token = QCoro::waitFor(statistics.tokens().validAccessToken());
    ASSERT_TRUE(token);
    EXPECT_EQ(token->size(), 13);
    // The statistics holder and the main window stub must give out the same token.
    EXPECT_EQ(QCoro::waitFor(MainWindowPreviewAuthStub().validAccessToken()), token);
    const UsageSummary sample = *statistics.usage().usage();
    EXPECT_EQ(sample.words_used, 3125);
    EXPECT_EQ(sample.words_limit, 8000);
    EXPECT_EQ(sample.days_until_reset, 7);
    EXPECT_TRUE(statistics.usage().sessions().isEmpty());

    CountingPreviewUsage usage;
    StatisticsViewModel model(usage, statistics.tokens());
    // The refresh has to come before the direct load, because tokens.first() below is meant to be
    // the token that the model fetched and passed on.
    QCoro::waitFor(model.refresh(true));
    QCoro::waitFor(usage.load(QStringLiteral("anything")));
    EXPECT_EQ(usage.tokens.first(), *token);
    // Neither load changes the figures, and none leaves a loading flag or an error behind.
    EXPECT_EQ(usage.usage()->words_used, 3125);
    EXPECT_FALSE(usage.isLoading());
    EXPECT_EQ(usage.loadError(), std::nullopt);
}

TEST(PreviewStubsTest, TheHomeHistoryKeepsItsThreeSamples)
{
    HomePreviewStoreStub store;
    // Keeps the list from before add(), so the ids can be compared afterwards.
    const QList<TranscriptionRecord> records = store.records();
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].text, QStringLiteral("Привет, это тестовая запись номер один."));
    EXPECT_EQ(records[1].durationSeconds, 34);
    EXPECT_EQ(records[2].text, QStringLiteral("Короткая."));
    EXPECT_NE(records[0].id, records[1].id);
    EXPECT_NE(records[1].id, records[2].id);
    // Adding is accepted and ignored: the count stays at 3 and the ids keep their order.
    store.add(5, QStringLiteral("новая"));
    ASSERT_EQ(store.records().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(store.records()[i].id, records[i].id);
    }
}
