/*
 * Builds the main window's screens and sheets from the session's stores and keeps the support
 * tickets loaded and polled. attach() comes first: it supplies the window that the ticket sheet
 * and the style editors open over. After that a tab or sheet is turned into a new widget on
 * request, and the first showing of the window starts the polling. The session is checked before
 * its stores are read, and the coroutines hold weak pointers, because the window or the session
 * can go while they wait.
 */
#include "Composition/MainWindow/MainWindowScreenSet.h"

#include "Composition/MainWindow/MainWindowSession.h"
#include "Features/Account/AccountSheetView.h"
#include "Features/Home/HomeView.h"
#include "Features/Main/MainWindowView.h"
#include "Features/Main/SidebarView.h"
#include "Features/Meetings/SecretaryScreenView.h"
#include "Features/MyStyle/MyStyleEditors.h"
#include "Features/MyStyle/MyStyleScreenView.h"
#include "Features/Settings/SettingsSheetView.h"
#include "Features/Support/NewTicketSheet.h"
#include "Features/Support/SupportTicketsStore.h"
#include "Features/Support/SupportTicketsView.h"
#include "Features/Usage/UsageScreenView.h"
#include "Services/Usage/StatisticsViewModel.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"

MainWindowScreenSet::MainWindowScreenSet(MainWindowSession& session, TranscriptionHistoryPersisting& store,
                                         SettingsSheetContext settings, Clipboard& clipboard,
                                         UrlOpener& urlOpener)
    : m_session(&session), m_store(store), m_settingsContext(std::move(settings)), m_clipboard(clipboard),
      m_urlOpener(urlOpener)
{}

MainWindowScreenSet::~MainWindowScreenSet() = default;

void MainWindowScreenSet::attach(MainWindowView& window)
{
    m_window = &window;
    // The sheet is set up before the session check, so a window without a session has it too;
    // sending a draft then does nothing.
    m_newTicketSheet = new DSSheetPresenter(&window, kNewTicketSheetWidth, double(kNewTicketSheetHeight),
                                            [this] { return buildNewTicketSheet(); });
    if (!m_session) {
        return;
    }
    SupportTicketsStore& support = m_session->support();
    SidebarView* sidebar = window.sidebar();
    // The sidebar is the connection's context, so the connection ends with it and the captured
    // pointer is not used afterwards.
    connect(&support, &SupportTicketsStore::changed, sidebar,
            [sidebar, &support] { sidebar->setSupportUnreadCount(support.unreadCount()); });
}

QWidget* MainWindowScreenSet::makeScreen(NavTab tab)
{
    // Each call makes a new widget without a parent, which the caller has to take over. Null means
    // that there is no screen to show: no session, an unhandled tab, or a style or secretary tab
    // whose stores the session lacks.
    if (!m_session) {
        return nullptr;
    }
    if (tab == NavTab::home) {
        return new HomeView(m_store, m_session->statistics(), m_session->monthlyStats(),
                            m_settingsContext.settings, m_clipboard, m_settingsContext.shortcutBinding);
    }
    if (tab == NavTab::support) {
        auto* support = new SupportTicketsView(m_session->support(), m_urlOpener);
        connect(support, &SupportTicketsView::newTicketRequested, this, &MainWindowScreenSet::openNewTicket);
        return support;
    }
    if (tab == NavTab::usage) {
        return new UsageScreenView(m_session->statistics(), m_session->heatmap(), m_session->monthlyStats(),
                                   m_session->meetings());
    }
    if (tab == NavTab::style && m_session->myStyle()) {
        return buildMyStyleScreen(*m_session->myStyle());
    }
    if (tab == NavTab::secretary && m_session->secretary()) {
        // The page context is a local value, so the clipboard is filled in here before it is moved
        // into the screen.
        MeetingPageContext page = m_session->meetingPage();
        page.clipboard = &m_clipboard;
        return new SecretaryScreenView(*m_session->secretary(), std::move(page));
    }
    return nullptr;
}

QWidget* MainWindowScreenSet::makeSheetPanel(NavSheet sheet, std::function<void()> close)
{
    // The settings need no session and are handled before the check. Any other sheet is the
    // account's; without a session an empty widget stands in for it, so the result is never null.
    if (sheet == NavSheet::settings) {
        return new SettingsSheetView(m_settingsContext, std::move(close));
    }
    if (!m_session) {
        return new QWidget;
    }
    return new AccountSheetView(m_session->account(), m_urlOpener, std::move(close));
}

void MainWindowScreenSet::windowShown()
{
    if (m_session) {
        m_session->statistics().refresh();
    }
    // Statistics are refreshed at every showing, but the flag is never cleared, so hiding and
    // showing the window again does not start a second polling loop.
    if (!m_supportPolling) {
        m_supportPolling = true;
        pollSupport();
    }
}

void MainWindowScreenSet::openNewTicket()
{
    if (m_newTicketSheet) {
        m_newTicketSheet->setPresented(true);
    }
}

QWidget* MainWindowScreenSet::buildNewTicketSheet()
{
    // Sending does not hide the sheet by itself; that goes through the second callback. The task
    // of sendNewTicket() is not kept, as a QCoro coroutine starts at once and runs on without it.
    return new NewTicketSheet([this](NewTicketDraft draft) { sendNewTicket(std::move(draft)); },
                              [this] { m_newTicketSheet->setPresented(false); });
}

QCoro::Task<> MainWindowScreenSet::sendNewTicket(NewTicketDraft draft)
{
    QPointer self(this);
    QPointer<MainWindowSession> session = m_session;
    if (!session) {
        co_return;
    }
    const std::optional<SupportTicket> created = co_await session->support().create(std::move(draft));
    // self is tested first, since m_window may not be read once this object is gone. An empty
    // result means no ticket was created, and the screen stays as it is.
    if (!self || !created || !m_window) {
        co_return;
    }
    // The user may have moved to another tab during the request; the cast then gives null and the
    // new ticket is not opened.
    if (auto* support = qobject_cast<SupportTicketsView*>(m_window->currentScreen())) {
        support->setTab(SupportTicketsView::Tab::open);
        support->setOpenTicketID(created->id);
    }
}

QCoro::Task<> MainWindowScreenSet::pollSupport()
{
    QPointer self(this);
    QPointer<MainWindowSession> session = m_session;
    if (!session) {
        co_return;
    }
    co_await session->support().loadIfNeeded();
    // Both may have gone during the first load, so they are checked again before the polling
    // begins.
    if (!self || !session) {
        co_return;
    }
    co_await session->support().poll(std::chrono::seconds(kSupportPollSeconds), QPointer<QObject>(this));
}

// The screen reports its wishes; the command and dictionary sheets open over the whole window.
QWidget* MainWindowScreenSet::buildMyStyleScreen(MyStyleStores& stores)
{
    // The editors are made with the first style screen and used again by later ones, as long as
    // they live.
    if (!m_myStyleEditors && m_window) {
        m_myStyleEditors = new MyStyleEditors(m_window, stores);
    }
    QPointer<MyStyleEditors> editors = m_myStyleEditors;
    // Adding and editing share one editor: an empty optional asks for a new command, a record for
    // a change of that one. Without editors the callbacks do nothing.
    auto addCommand = [editors] {
        if (editors) {
            editors->editCommand(std::nullopt);
        }
    };
    auto editCommand = [editors](const CommandRecord& command) {
        if (editors) {
            editors->editCommand(command);
        }
    };
    auto editEntry = [editors](const std::optional<DictionaryEntry>& entry) {
        if (editors) {
            editors->editDictionaryEntry(entry);
        }
    };
    MyStyleScreenView::Actions actions{addCommand, editCommand, editEntry};
    return new MyStyleScreenView(stores, std::move(actions));
}
