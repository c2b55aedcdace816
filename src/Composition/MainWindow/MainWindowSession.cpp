/*
 * Builds the view models of a signed-in session around one token closure and one REST client, and
 * holds what is attached later: stores, a meeting starter and work to finish. The end goes through
 * retire(), which awaits that work one piece at a time. It then emits retired() and schedules the
 * deletion.
 */
#include "Composition/MainWindow/MainWindowSession.h"

#include "Core/Base/LogCategory.h"
#include "Core/Protocols/AccessTokenProviding.h"
#include "Features/Account/AccountViewModel.h"
#include "Features/Main/SessionBoundWork.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "Features/Support/SupportTicketsStore.h"
#include "Features/Usage/UsageHeatmapViewModel.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/Support/SupportTicketsProviding.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"

KESTRO_LOGGING_CATEGORY(lcMainSession, "MainSession")

MainWindowSession::MainWindowSession(AccessTokenProviding& tokens, UserSessionDisplaying& account,
                                     UsageProviding& usage, LocalStore& store, RestClient rest,
                                     const QString& authIssuerURL,
                                     std::unique_ptr<SupportTicketsProviding> support, QObject* parent)
    : QObject(parent), m_rest(std::move(rest)),
      m_statistics(std::make_unique<StatisticsViewModel>(usage, tokens)),
      m_account(std::make_unique<AccountViewModel>(account, usage, authIssuerURL))
{
    // One token closure, asking the account for a valid token on every call.
    AccessTokenProvider token = [&tokens] { return tokens.validAccessToken(); };
    // Passes m_rest, because the rest parameter was already moved from in the initialiser list.
    m_monthlyStats = std::make_unique<MonthlyDictationStatsViewModel>(token, store, m_rest);
    m_heatmap = std::make_unique<UsageHeatmapViewModel>(token, store, m_rest);
    m_support = std::make_unique<SupportTicketsStore>(std::move(support), false);
}

// Defined here, where the types held by unique_ptr are complete.
MainWindowSession::~MainWindowSession() = default;

void MainWindowSession::setMyStyle(std::unique_ptr<MyStyleStores> stores)
{
    m_myStyle = std::move(stores);
}

void MainWindowSession::addBoundWork(QObject* owner, SessionBoundWork* work)
{
    m_boundWork.append({owner, work});
}

qsizetype MainWindowSession::boundWorkCount() const
{
    // Entries are never removed, so a destroyed owner leaves a null pointer to skip: three entries
    // with one owner gone count as 2.
    return std::count_if(m_boundWork.begin(), m_boundWork.end(),
                         [](const BoundWork& bound) { return bound.owner; });
}

void MainWindowSession::startMeeting()
{
    if (m_meetingStarter) {
        m_meetingStarter();
    }
}

QCoro::Task<> MainWindowSession::retire()
{
    // A repeated call returns at once, without waiting for the first one to end.
    if (m_retiring) {
        co_return;
    }
    m_retiring = true;
    QPointer self(this);
    m_meetingStarter = nullptr;
    // The copy lives in the coroutine frame, so the loop stays valid if addBoundWork() appends
    // during a wait or the session is destroyed.
    const QList<BoundWork> pending = m_boundWork;
    for (const BoundWork& bound : pending) {
        // Tested on each pass, since an owner may go while earlier work is awaited.
        if (!bound.owner) {
            continue;
        }
        qCInfo(lcMainSession) << "finishing the work of" << bound.owner->metaObject()->className()
                              << "before the session ends";
        co_await bound.work->finish();
        if (!self) {
            co_return;
        }
    }
    Q_EMIT retired();
    deleteLater();
}

void MainWindowSession::setSecretary(SecretaryStore* store)
{
    m_secretary = store;
}

SecretaryStore* MainWindowSession::secretary() const
{
    return m_secretary;
}
