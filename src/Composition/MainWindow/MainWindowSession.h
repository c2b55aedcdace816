#pragma once

#include "Core/Protocols/MeetingsListing.h"
#include "Features/Meetings/MeetingPageContext.h"
#include "Services/Network/RestClient.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <QCoroTask>

#include <functional>
#include <memory>

class AccessTokenProviding;
class AccountViewModel;
class LocalStore;
class MonthlyDictationStatsViewModel;
class MyStyleStores;
class SecretaryStore;
class SessionBoundWork;
class StatisticsViewModel;
class SupportTicketsProviding;
class SupportTicketsStore;
class UsageHeatmapViewModel;
class UsageProviding;
class UserSessionDisplaying;

// The stores and view models of the main window's screens, made once when the signed-in main
// view is installed and let go when it leaves (sign-out, setup started again): the next main view
// starts with new ones. Stores that hold work which must not be dropped register it here; retire()
// finishes that work before the session goes. Main thread only.
class MainWindowSession : public QObject
{
    Q_OBJECT

public:
    using MeetingStarter = std::function<void()>;

    // The REST client and the identity server's address are those of the signed-in server.
    MainWindowSession(AccessTokenProviding& tokens, UserSessionDisplaying& account, UsageProviding& usage,
                      LocalStore& store, RestClient rest, const QString& authIssuerURL,
                      std::unique_ptr<SupportTicketsProviding> support, QObject* parent = nullptr);
    ~MainWindowSession() override;

    StatisticsViewModel& statistics() { return *m_statistics; }
    AccountViewModel& account() { return *m_account; }
    MonthlyDictationStatsViewModel& monthlyStats() { return *m_monthlyStats; }
    UsageHeatmapViewModel& heatmap() { return *m_heatmap; }
    SupportTicketsStore& support() { return *m_support; }
    const RestClient& rest() const { return m_rest; }
    // The stores of the "Мой стиль" screen, given once by whoever makes the session; none until then.
    void setMyStyle(std::unique_ptr<MyStyleStores> stores);
    MyStyleStores* myStyle() const { return m_myStyle.get(); }

    // Held weakly: work whose owner is gone has nothing left to finish.
    void addBoundWork(QObject* owner, SessionBoundWork* work);
    qsizetype boundWorkCount() const;

    // The store that records meetings starts one; none until such a store exists.
    void setMeetingStarter(MeetingStarter starter) { m_meetingStarter = std::move(starter); }
    // The meetings the usage screen counts, from the store that records them; none until it exists.
    void setMeetings(MeetingsListing* meetings) { m_meetings = meetings; }
    MeetingsListing* meetings() const { return m_meetings; }
    // The meeting store the secretary tab shows, and what its meeting page takes beyond the store
    // and the clipboard (the player card, the chat, the share sheet, the exports); none until set.
    void setSecretary(SecretaryStore* store);
    SecretaryStore* secretary() const;
    void setMeetingPage(MeetingPageContext context) { m_meetingPage = std::move(context); }
    const MeetingPageContext& meetingPage() const { return m_meetingPage; }
    bool canStartMeeting() const { return static_cast<bool>(m_meetingStarter); }
    void startMeeting();

    // Awaits the end of every registered work, then deletes the session on a later turn.
    QCoro::Task<> retire();

signals:
    void retired();

private:
    struct BoundWork
    {
        QPointer<QObject> owner;
        SessionBoundWork* work;
    };

    RestClient m_rest;
    std::unique_ptr<StatisticsViewModel> m_statistics;
    std::unique_ptr<AccountViewModel> m_account;
    std::unique_ptr<MonthlyDictationStatsViewModel> m_monthlyStats;
    std::unique_ptr<UsageHeatmapViewModel> m_heatmap;
    std::unique_ptr<SupportTicketsStore> m_support;
    std::unique_ptr<MyStyleStores> m_myStyle;
    QList<BoundWork> m_boundWork;
    MeetingStarter m_meetingStarter;
    QPointer<MeetingsListing> m_meetings;
    QPointer<SecretaryStore> m_secretary;
    MeetingPageContext m_meetingPage;
    bool m_retiring = false;
};
