/*
 * Lays out the sidebar, the content card and the sheets, and keeps them in step with the
 * navigation model. The model's changed() signal leads to showSelectedTab(), which swaps the
 * screen in the card, and to presentSheets(), which opens or closes the presenters; a sheet's
 * dismissal goes back to the model. The constructor has to build the card's layout and the
 * presenters before these methods run, since they use them without a null check. The model is held
 * by a QPointer, so once it is destroyed these paths do nothing.
 */
#include "Features/Main/MainWindowView.h"

#include "Core/Base/LogCategory.h"
#include "Core/FeatureAvailability.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/MainWindowContentCard.h"
#include "Features/Main/PendingTabScreen.h"
#include "Features/Main/ServerStatusBanner.h"
#include "Features/Main/SidebarView.h"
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

MainWindowView::MainWindowView(AppNavigationViewModel& nav, std::unique_ptr<MainWindowScreens> screens,
                               ServerStatusMonitor& monitor, QWidget* parent)
    : QWidget(parent), m_nav(&nav), m_screens(std::move(screens)), m_monitor(monitor),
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

    m_settingsSheet = makeSheet(NavSheet::settings, kSettingsSheetWidth, kSettingsSheetHeight);
    m_accountSheet = makeSheet(NavSheet::account, kAccountSheetWidth, kAccountSheetHeight);
    // The sidebar, the banner and both presenters exist by now and can be reached through the
    // window's accessors; currentScreen() is still null, as the first screen is built below.
    m_screens->attach(*this);

    // One selectTab() emits changed() twice, first with the sheet cleared and then with the new
    // tab set. Both calls therefore have to bear repeats: showSelectedTab() returns early when the
    // tab is already on display.
    connect(&nav, &AppNavigationViewModel::changed, this, [this] {
        showSelectedTab();
        presentSheets();
    });
    showSelectedTab();
    presentSheets();
}

MainWindowView::~MainWindowView() = default;

DSSheetPresenter* MainWindowView::makeSheet(NavSheet sheet, int width, int height)
{
    auto panel = [this, sheet] {
        // The close callback changes the model, not the presenter; changed() then brings the
        // presenter along through presentSheets().
        return m_screens->makeSheetPanel(sheet, [this] {
            if (m_nav) {
                m_nav->setOpenSheet(std::nullopt);
            }
        });
    };
    auto* presenter = new DSSheetPresenter(this, width, double(height), std::move(panel));
    // The window's dismissal (backdrop, Escape) clears the open sheet only while it is this one.
    connect(presenter, &DSSheetPresenter::presentedChanged, this, [this, sheet](bool presented) {
        qCInfo(lcMainWindow) << (presented ? "showing the" : "closing the") << nameOf(sheet) << "sheet";
        // When account replaces settings, the model already holds account by the time settings
        // closes. The call for settings then finds another sheet open and changes nothing, so
        // account is not dismissed with it.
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
    if (QWidget* screen = m_screens->makeScreen(tab)) {
        return screen;
    }
    return new PendingTabScreen(tab);
}

void MainWindowView::showSelectedTab()
{
    // m_screenTab is empty until the first screen is built, and an empty optional equals no tab,
    // so the first call goes on to build.
    if (!m_nav || m_screenTab == m_nav->selectedTab()) {
        return;
    }
    const NavTab tab = m_nav->selectedTab();
    QWidget* screen = buildScreen(tab);
    screen->setParent(m_card);
    if (m_screen) {
        // replaceWidget() hands back the old layout item, which the caller must delete; the old
        // screen itself survives that. The new screen takes the same place below the banner.
        delete m_cardLayout->replaceWidget(m_screen, screen);
        m_screen->hide();
        // Deferred, so that a handler of the old screen still running when the tab changes does
        // not lose its object.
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
    // Forgetting the tab gets showSelectedTab() past its same-tab test; otherwise the old texts
    // would stay.
    m_screenTab.reset();
    showSelectedTab();
}

// The insets belong to the banner, not to the card's layout, so the screen below keeps the card's
// full width. Shown, the banner gets 16 left, 12 top and 16 right; hidden, the top becomes 0.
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
    m_screens->windowShown();
}

void MainWindowView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsSidebar());
}
