#include "Features/Main/MainWindowView.h"

#include "Core/Base/LogCategory.h"
#include "Features/Account/AccountSheetView.h"
#include "Features/Home/HomeView.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/MainWindowContentCard.h"
#include "Features/Main/MainWindowSession.h"
#include "Features/Main/PendingTabScreen.h"
#include "Features/Main/ServerStatusBanner.h"
#include "Features/Main/SidebarView.h"
#include "Features/Meetings/SecretaryScreenView.h"
#include "Features/MyStyle/MyStyleEditors.h"
#include "Features/MyStyle/MyStyleScreenView.h"
#include "Features/Settings/SettingsSheetView.h"
#include "Features/Support/NewTicketSheet.h"
#include "Features/Support/SupportTicketsStore.h"
#include "Features/Support/SupportTicketsView.h"
#include "Features/Usage/StatisticsViewModel.h"
#include "Features/Usage/UsageScreenView.h"
#include "Services/Network/ServerStatusMonitor.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/DSAnimation.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSTween.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

KESTRO_LOGGING_CATEGORY(lcMainWindow, "MainWindow")

namespace {

constexpr double kSidebarSeconds = 0.2;

const char* nameOf(NavSheet sheet)
{
    return sheet == NavSheet::settings ? "settings" : "account";
}

} // namespace

MainWindowView::MainWindowView(AppNavigationViewModel& nav, MainWindowSession& session,
                               TranscriptionHistoryPersisting& store, SettingsSheetContext settings,
                               ServerStatusMonitor& monitor, Clipboard& clipboard, UrlOpener& urlOpener,
                               QWidget* parent)
    : QWidget(parent), m_nav(&nav), m_session(&session), m_store(store),
      m_settingsContext(std::move(settings)), m_settings(m_settingsContext.settings), m_monitor(monitor),
      m_clipboard(clipboard), m_urlOpener(urlOpener),
      m_sidebar(new SidebarView(
          nav, true, [this] { toggleSidebar(); }, 0, FeatureAvailability::secretary, this)),
      m_card(new MainWindowContentCard(this)), m_cardLayout(new QVBoxLayout(m_card)),
      m_banner(new ServerStatusBanner(monitor)),
      m_sidebarWidth(new DSTween(SidebarView::kExpandedWidth, this))
{
    setMinimumSize(kMinimumSize);
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    m_cardLayout->setSpacing(0);
    m_cardLayout->addWidget(m_banner);
    m_cardLayout->setAlignment(m_banner, Qt::AlignTop);
    placeBanner(m_banner->isShown());
    connect(m_banner, &ServerStatusBanner::shownChanged, this, &MainWindowView::placeBanner);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_sidebar);
    auto* cardMargin = new QVBoxLayout;
    cardMargin->setContentsMargins(kContentCardInset);
    cardMargin->addWidget(m_card);
    row->addLayout(cardMargin, 1);

    connect(m_sidebarWidth, &DSTween::valueChanged, this,
            [this](qreal width) { m_sidebar->setColumnWidth(int(std::round(width))); });

    m_settingsSheet = makeSheet(NavSheet::settings, kSettingsSheetWidth, kSettingsSheetHeight, [this] {
        return new SettingsSheetView(m_settingsContext, [this] {
            if (m_nav) {
                m_nav->setOpenSheet(std::nullopt);
            }
        });
    });
    m_accountSheet =
        makeSheet(NavSheet::account, kAccountSheetWidth, kAccountSheetHeight, [this]() -> QWidget* {
            if (!m_session) {
                return new QWidget;
            }
            return new AccountSheetView(m_session->account(), m_urlOpener, [this] {
                if (m_nav) {
                    m_nav->setOpenSheet(std::nullopt);
                }
            });
        });

    m_newTicketSheet = new DSSheetPresenter(this, kNewTicketSheetWidth, double(kNewTicketSheetHeight),
                                            [this] { return buildNewTicketSheet(); });
    SupportTicketsStore& support = session.support();
    connect(&support, &SupportTicketsStore::changed, this,
            [this, &support] { m_sidebar->setSupportUnreadCount(support.unreadCount()); });

    connect(&nav, &AppNavigationViewModel::changed, this, [this] {
        showSelectedTab();
        presentSheets();
    });
    showSelectedTab();
    presentSheets();
}

DSSheetPresenter* MainWindowView::makeSheet(NavSheet sheet, int width, int height,
                                            std::function<QWidget*()> panel)
{
    auto* presenter = new DSSheetPresenter(this, width, double(height), std::move(panel));
    // The window's dismissal (backdrop, Escape) clears the open sheet only while it is this one.
    connect(presenter, &DSSheetPresenter::presentedChanged, this, [this, sheet](bool presented) {
        qCInfo(lcMainWindow) << (presented ? "showing the" : "closing the") << nameOf(sheet) << "sheet";
        if (m_nav && !presented) {
            m_nav->setSheetPresented(sheet, false);
        }
    });
    return presenter;
}

DSSheetPresenter* MainWindowView::sheetPresenter(NavSheet sheet) const
{
    return sheet == NavSheet::settings ? m_settingsSheet : m_accountSheet;
}

void MainWindowView::presentSheets()
{
    if (!m_nav) {
        return;
    }
    m_settingsSheet->setPresented(m_nav->isSheetPresented(NavSheet::settings));
    m_accountSheet->setPresented(m_nav->isSheetPresented(NavSheet::account));
}

QWidget* MainWindowView::buildScreen(NavTab tab)
{
    if (tab == NavTab::home && m_session) {
        return new HomeView(m_store, m_session->statistics(), m_session->monthlyStats(), m_settings,
                            m_clipboard);
    }
    if (tab == NavTab::support && m_session) {
        auto* support = new SupportTicketsView(m_session->support(), m_urlOpener);
        connect(support, &SupportTicketsView::newTicketRequested, this, &MainWindowView::openNewTicket);
        return support;
    }
    if (tab == NavTab::usage && m_session) {
        return new UsageScreenView(m_session->statistics(), m_session->heatmap(), m_session->monthlyStats(),
                                   m_session->meetings());
    }
    if (tab == NavTab::style && m_session && m_session->myStyle()) {
        return buildMyStyleScreen(*m_session->myStyle());
    }
    if (tab == NavTab::secretary && m_session && m_session->secretary()) {
        MeetingPageContext page = m_session->meetingPage();
        page.clipboard = &m_clipboard;
        return new SecretaryScreenView(*m_session->secretary(), std::move(page));
    }
    return new PendingTabScreen(tab);
}

void MainWindowView::openNewTicket()
{
    m_newTicketSheet->setPresented(true);
}

QWidget* MainWindowView::buildNewTicketSheet()
{
    return new NewTicketSheet([this](NewTicketDraft draft) { sendNewTicket(std::move(draft)); },
                              [this] { m_newTicketSheet->setPresented(false); });
}

QCoro::Task<> MainWindowView::sendNewTicket(NewTicketDraft draft)
{
    QPointer self(this);
    QPointer<MainWindowSession> session = m_session;
    if (!session) {
        co_return;
    }
    const std::optional<SupportTicket> created = co_await session->support().create(std::move(draft));
    if (!self || !created) {
        co_return;
    }
    if (auto* support = qobject_cast<SupportTicketsView*>(m_screen.data())) {
        support->setTab(SupportTicketsView::Tab::open);
        support->setOpenTicketID(created->id);
    }
}

QCoro::Task<> MainWindowView::pollSupport()
{
    QPointer self(this);
    QPointer<MainWindowSession> session = m_session;
    if (!session) {
        co_return;
    }
    co_await session->support().loadIfNeeded();
    if (!self || !session) {
        co_return;
    }
    co_await session->support().poll(std::chrono::seconds(kSupportPollSeconds), QPointer<QObject>(this));
}

// The screen reports its wishes; the command and dictionary sheets open over the whole window.
QWidget* MainWindowView::buildMyStyleScreen(MyStyleStores& stores)
{
    if (!m_myStyleEditors) {
        m_myStyleEditors = new MyStyleEditors(this, stores);
    }
    QPointer<MyStyleEditors> editors = m_myStyleEditors;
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

void MainWindowView::showSelectedTab()
{
    if (!m_nav || m_screenTab == m_nav->selectedTab()) {
        return;
    }
    const NavTab tab = m_nav->selectedTab();
    QWidget* screen = buildScreen(tab);
    screen->setParent(m_card);
    if (m_screen) {
        delete m_cardLayout->replaceWidget(m_screen, screen);
        m_screen->hide();
        m_screen->deleteLater();
    } else {
        m_cardLayout->addWidget(screen, 1);
    }
    m_screen = screen;
    m_screenTab = tab;
    screen->show();
}

// The screens put their texts together when they are built: a new interface language builds the
// selected tab's screen again (the sidebar, the banner and an open settings sheet retitle
// themselves; the other sheets are built anew at each opening).
void MainWindowView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange) {
        return;
    }
    m_screenTab.reset();
    showSelectedTab();
}

void MainWindowView::placeBanner(bool shown)
{
    m_cardLayout->setContentsMargins(0, 0, 0, 0);
    if (auto* item = m_cardLayout->itemAt(0); item && item->widget() == m_banner) {
        m_banner->setContentsMargins(kBannerSideInset, shown ? kBannerTopInset : 0, kBannerSideInset, 0);
    }
}

void MainWindowView::toggleSidebar()
{
    m_sidebarExpanded = !m_sidebarExpanded;
    m_sidebar->setExpanded(m_sidebarExpanded);
    const int target = m_sidebarExpanded ? SidebarView::kExpandedWidth : SidebarView::kCollapsedWidth;
    m_sidebarWidth->animateTo(target,
                              DSAnimation::cubic(QPointF(0.42, 0), QPointF(0.58, 1), kSidebarSeconds));
}

void MainWindowView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_monitor.start();
    if (m_session) {
        m_session->statistics().refresh();
    }
    if (!m_supportPolling) {
        m_supportPolling = true;
        pollSupport();
    }
}

void MainWindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsSidebar());
}
