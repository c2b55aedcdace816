#pragma once

#include "Features/Main/MainWindowScreens.h"
#include "Features/Main/MainWindowView.h"
#include "Features/MyStyle/MyStyleEditors.h"
#include "Features/Settings/SettingsSheetContext.h"
#include "Models/Support/NewTicketDraft.h"

#include <QObject>
#include <QPointer>

#include <QCoroTask>

class Clipboard;
class DSSheetPresenter;
class MainWindowSession;
class MyStyleStores;
class TranscriptionHistoryPersisting;
class UrlOpener;

// The screens of the main window's tabs and the panels of its sheets, over the stores of one
// signed-in session: home, usage, "Мой стиль", the secretary and support tabs, the settings and
// account sheets. Over the window it also keeps the new-ticket sheet (a ticket sent from it is
// opened on the support tab at once) and the command and dictionary sheets of "Мой стиль". Each
// time the window comes on screen it refreshes the usage figures; the first time it also loads the
// support tickets and polls them every 300 s for the sidebar's unread count. Main thread only.
class MainWindowScreenSet : public QObject, public MainWindowScreens
{
    Q_OBJECT

public:
    static constexpr int kNewTicketSheetWidth = 600;
    static constexpr int kNewTicketSheetHeight = 640;
    static constexpr int kSupportPollSeconds = 300;

    MainWindowScreenSet(MainWindowSession& session, TranscriptionHistoryPersisting& store,
                        SettingsSheetContext settings, Clipboard& clipboard, UrlOpener& urlOpener);
    ~MainWindowScreenSet() override;

    void attach(MainWindowView& window) override;
    QWidget* makeScreen(NavTab tab) override;
    QWidget* makeSheetPanel(NavSheet sheet, std::function<void()> close) override;
    void windowShown() override;

    DSSheetPresenter* newTicketSheet() const { return m_newTicketSheet; }
    void openNewTicket();
    // The command and dictionary sheets of the "Мой стиль" screen; none before it was first shown.
    MyStyleEditors* myStyleEditors() const { return m_myStyleEditors; }

private:
    QWidget* buildMyStyleScreen(MyStyleStores& stores);
    QWidget* buildNewTicketSheet();
    QCoro::Task<> sendNewTicket(NewTicketDraft draft);
    QCoro::Task<> pollSupport();

    QPointer<MainWindowSession> m_session;
    TranscriptionHistoryPersisting& m_store;
    SettingsSheetContext m_settingsContext;
    Clipboard& m_clipboard;
    UrlOpener& m_urlOpener;
    QPointer<MainWindowView> m_window;
    DSSheetPresenter* m_newTicketSheet = nullptr;
    bool m_supportPolling = false;
    QPointer<MyStyleEditors> m_myStyleEditors;
};
