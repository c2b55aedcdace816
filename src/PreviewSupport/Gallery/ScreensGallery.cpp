/*
 * Builds the list of gallery entries for whole screens and parts of screens. An entry holds a
 * section, a name, a state, a function that makes a new widget and, for some, a function that acts
 * on that widget later. No widget exists while the list is being made; it appears when a caller
 * runs the build function. A state is reached either inside the build function, through stubs and
 * stores, or in the prepare function, which ScreenshotWriter runs once the stage is shown and its
 * first motion has settled. The helpers at the top hold the wiring that several entries share.
 */
#include "ScreensGallery.h"

#include "Composition/MainWindow/MainWindowScreenSet.h"
#include "Core/AppEnvironment.h"
#include "Features/Account/AccountSheetView.h"
#include "Features/Account/AccountViewModel.h"
#include "Features/Auth/AuthView.h"
#include "Features/Auth/AuthViewModel.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/MeetingRecording/LiveLineRow.h"
#include "Features/MeetingRecording/MeetingRecordingView.h"
#include "Features/Settings/SettingsGeneralTab.h"
#include "Features/Settings/SettingsSheetView.h"
#include "Features/Support/NewTicketSheet.h"
#include "Features/Support/StatusBadge.h"
#include "Features/Support/TicketRow.h"
#include "Features/Usage/UsageBarChart.h"
#include "Features/Usage/UsageHeatmap.h"
#include "Features/Usage/UsageHeatmapView.h"
#include "Features/Usage/UsageTimeBar.h"
#include "GalleryCatalog.h"
#include "HomePreviewHost.h"
#include "MainWindowPreviewHost.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "OnboardingPreviewHost.h"
#include "PermissionsWalkthroughStill.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "PreviewSupport/Auth/AuthPreviewAuthStub.h"
#include "PreviewSupport/Auth/AuthPreviewNetworkStub.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "SecretaryPreviewHost.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Services/Preferences/SettingsViewModel.h"
#include "SettingsSheetPreviewHost.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/DSColors.h"
#include "SupportPreviewHost.h"
#include "UsagePreviewHost.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

using Build = std::function<QWidget*()>;
using Prepare = std::function<void(QWidget*)>;

// The recording window's content over a store of its own, without a server or devices.
QWidget* meetingRecording(const std::function<void(SecretaryStore&, MeetingRecordingView&)>& prepare)
{
    // Returned without a parent, so whoever runs the build function takes it over. The store is
    // given the view as its parent and lives as long as the view does.
    auto* view = new MeetingRecordingView;
    view->setFixedSize(640, 800);
    auto* store = new SecretaryStore(SecretaryStore::Collaborators{}, view);
    // Binding comes before prepare, so a title, a live line or a tab choice set there acts on a
    // view that already has its store.
    view->bind(store);
    prepare(*store, *view);
    return view;
}

// A still of the sign-in screen at the onboarding window size. Shown live, the screen would pin
// the gallery window to its own size.
QWidget* signInStill(const std::function<void(AuthPreviewAuthStub&, AuthPreviewNetworkStub&)>& configure)
{
    // The stubs, the view model and the view live on the stack and are destroyed in reverse order,
    // the view first, so none of them outlives what it was built on. What leaves the function is
    // the label with the picture.
    AuthPreviewAuthStub auth;
    AuthPreviewNetworkStub network;
    FakeUrlOpener opener;
    // The stubs get their state before the view model and the view are built on them. The picture
    // is taken once, without running the event loop here, so a state set afterwards could miss it.
    configure(auth, network);
    AuthViewModel viewModel(auth, network);
    AuthView view(viewModel, opener, AppEnvironment::apiBaseURL());
    view.resize(Onb::windowSize);
    auto* still = new QLabel;
    // grab() paints a widget even if it was never shown. The label then takes its size from the
    // pixmap, which has the size given to resize() above.
    still->setPixmap(view.grab());
    return still;
}

// The account sheet alone, 680 x 720 on the sheet colour, over a signed-in sample account.
QWidget* accountSheet(const std::function<void(MainWindowPreviewAuthStub&)>& configure)
{
    auto* host = new QWidget;
    // The parts get the host as parent, so deleting the host frees the whole set and the caller
    // has one pointer to look after.
    auto* auth = new MainWindowPreviewAuthStub(host);
    auto* usage = new StatisticsPreviewUsageStub(host);
    auto* opener = new FakeUrlOpener(host);
    // Runs before the model is built, so the model starts from the configured account, for example
    // one whose name and e-mail were cleared, and need not notice a change.
    configure(*auth);
    auto* model = new AccountViewModel(*auth, *usage, AppEnvironment::authIssuerURL(), host);
    auto* sheet = new AccountSheetView(
        *model, *opener, [] {}, host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet);
    // A plain child widget does not paint its Window colour unless this is on; without it the
    // palette set below would have no visible effect.
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, DSColors::dsSheet());
    host->setPalette(palette);
    host->setFixedSize(680, 720);
    return host;
}

// Turns an action on the main window host into a prepare function. A prepare function receives a
// plain QWidget*, so onFirst is used to hand the action a typed host. The action is captured by
// value because it runs long after this call has returned.
Prepare onMainWindow(std::function<void(MainWindowPreviewHost&)> action)
{
    return GalleryCatalog::onFirst<MainWindowPreviewHost>(
        [action](MainWindowPreviewHost* host) { action(*host); });
}

} // namespace

// Makes a new list on each call, in the order of the add calls, which is also the order in which
// writeAll goes through it. A name may repeat, as "Sign-in" does, so the state has to tell such
// entries apart.
QList<GalleryEntry> ScreensGallery::entries()
{
    QList<GalleryEntry> list;
    // Holds the list by reference, so it must not outlive this function. An entry without a
    // prepare step gets an empty function, which ScreenshotWriter tests for before calling.
    const auto add = [&list](const QString& section, const QString& name, const QString& state, Build build,
                             Prepare prepare = {}) {
        // Both functions were taken by value, so moving them into the entry saves a second copy of
        // their captures.
        list.append({section, name, state, std::move(build), std::move(prepare)});
    };

    add("Usage", "Activity grid", "sample", [] {
        auto* grid = new UsageHeatmapView(UsageHeatmap::placeholderLevels());
        // Fixes the width alone; the height is left to the widget's own layout when the stage
        // adjusts its size.
        grid->setFixedWidth(772);
        return grid;
    });
    add("Usage", "Bar chart", "last 14 days", [] {
        // Fixed numbers, one for each of the fourteen days, so the chart is the same on every run.
        // Four of them are zero, which shows how empty days look beside the highest, 7.
        auto* chart = new UsageBarChart({0, 2, 3, 1, 0, 0, 4, 6, 2, 0, 1, 5, 3, 7}, UsageBarChart::Style{});
        chart->setFixedWidth(240);
        return chart;
    });
    add("Usage", "Time bar", "dictation and typing", [] {
        auto* dictation = new UsageTimeBar("Диктовка", DSColors::dsBrand(), 0.8, 0, 0);
        auto* typing = new UsageTimeBar("Печать", DSColors::dsBarMuted(), 0.9, 0, 0);
        dictation->setHours(1, 3);
        typing->setHours(3, 3);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setSpacing(9);
        layout->addWidget(dictation);
        layout->addWidget(typing);
        column->setFixedWidth(260);
        return column;
    });
    add("Support", "Status badge", "all", [] {
        // Three statuses give four badges: waitingForYou comes a second time with the
        // constructor's flag set, which the others leave at its default.
        return GalleryCatalog::row({new StatusBadge(SupportTicket::Status::waitingForYou),
                                    new StatusBadge(SupportTicket::Status::inProgress),
                                    new StatusBadge(SupportTicket::Status::resolved),
                                    new StatusBadge(SupportTicket::Status::waitingForYou, true)});
    });
    add("Support", "Ticket row", "unread and resolved", [] {
        // The sample is dated from the current moment, so dates shown in the rows move with the
        // day of the run. The rows are picked by position, 0 and 2, so the sample needs at least
        // three tickets, and reordering it changes what this entry shows.
        const QList<SupportTicket> sample = MockSupportTicketsProvider::sample(QDateTime::currentDateTime());
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setSpacing(10);
        layout->addWidget(new TicketRow(sample[0]));
        layout->addWidget(new TicketRow(sample[2]));
        column->setFixedWidth(760);
        return column;
    });

    // The sign-in entries have no prepare step: the stage holds a picture, not a live view, so a
    // state can enter only through the stubs.
    add("Screens", "Sign-in", "idle", [] { return signInStill([](auto&, auto&) {}); });
    add("Screens", "Sign-in", "waiting",
        [] { return signInStill([](AuthPreviewAuthStub& auth, auto&) { auth.setAwaitingBrowser(true); }); });
    add("Screens", "Sign-in", "offline", [] {
        return signInStill([](auto&, AuthPreviewNetworkStub& network) { network.setConnected(false); });
    });
    add("Screens", "Sign-in", "error", [] {
        return signInStill([](AuthPreviewAuthStub& auth, auto&) {
            auth.setAuthError(QStringLiteral("Нет ответа от сервера. Проверьте подключение к интернету."));
        });
    });
    add("Screens", "Wizard", "first step",
        [] { return OnboardingPreviewHost::wizardStill(OnboardingStep::discovery); });
    add("Screens", "Wizard", "secretary step",
        [] { return OnboardingPreviewHost::wizardStill(OnboardingStep::secretary); });
    add("Screens", "Wizard: discovery", "nothing chosen",
        [] { return new OnboardingPreviewHost(OnboardingStep::discovery); });
    add("Screens", "Wizard: use case", "nothing chosen",
        [] { return new OnboardingPreviewHost(OnboardingStep::useCase); });
    add("Screens", "Wizard: permissions", "granted",
        [] { return new OnboardingPreviewHost(OnboardingStep::setup); });
    add("Screens", "Wizard: permissions", "microphone missing", [] {
        // The same step as the entry above; only the simulated desktop differs, so the two can be
        // compared directly.
        return new OnboardingPreviewHost(OnboardingStep::setup,
                                         OnboardingPreviewHost::Desktop::microphoneMissing);
    });
    add("Screens", "Wizard: secretary", "static",
        [] { return new OnboardingPreviewHost(OnboardingStep::secretary); });
    add("Screens", "Wizard: ready", "appeared",
        [] { return new OnboardingPreviewHost(OnboardingStep::ready); });
    // One class serves both walkthrough entries. Its playback is moved in the prepare step, on a
    // widget already shown, to 1.0 here and to 5.3 in the next entry.
    add(
        "Screens", "Permission walkthrough", "alert", [] { return new PermissionsWalkthroughStill; },
        GalleryCatalog::onFirst<PermissionsWalkthroughStill>(
            [](PermissionsWalkthroughStill* still) { still->playUntil(1.0); }));
    add(
        "Screens", "Permission walkthrough", "settings zoomed",
        [] { return new PermissionsWalkthroughStill; },
        GalleryCatalog::onFirst<PermissionsWalkthroughStill>(
            [](PermissionsWalkthroughStill* still) { still->playUntil(5.3); }));
    add("Screens", "Main window", "home", [] { return new MainWindowPreviewHost; });
    // toggleSidebar flips the present state, so this entry shows a collapsed sidebar only as long
    // as a new host starts with it open.
    add(
        "Screens", "Main window", "collapsed sidebar", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.view()->toggleSidebar(); }));
    add(
        "Screens", "Main window", "my style tab", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().selectTab(NavTab::style); }));
    // Sheets are opened through the navigation model of a window already on stage.
    // ScreenshotWriter settles the stage again after the prepare step, which gives a sheet's
    // opening motion time to end before the picture.
    add(
        "Screens", "Main window", "account sheet", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().setOpenSheet(NavSheet::account); }));
    add(
        "Screens", "Main window", "settings sheet", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().setOpenSheet(NavSheet::settings); }));
    add("Screens", "Settings sheet", "general", [] { return new SettingsSheetPreviewHost; });
    add("Screens", "Settings sheet", "indicator everywhere, key being chosen", [] {
        auto* host = new SettingsSheetPreviewHost;
        // Written to this host's own temporary preferences, so the other settings entries keep
        // their default mode.
        host->settings().setBubbleMode(BubbleMode::everywhere);
        // The host opens on the general tab by default, which is why the cast is expected to
        // succeed. With another tab it would give null, and the entry would still appear, but
        // without a key being chosen.
        if (auto* general = qobject_cast<SettingsGeneralTab*>(host->sheet()->tabContent())) {
            // click() runs the button's handlers at once, as a press by the user would, so the
            // sheet is waiting for a key before the host is returned.
            general->changeKeyButton()->click();
        }
        return host;
    });
    add("Screens", "Settings sheet", "permissions",
        [] { return new SettingsSheetPreviewHost(SettingsTab::permissions); });
    add("Screens", "Settings sheet", "updates",
        [] { return new SettingsSheetPreviewHost(SettingsTab::updates); });
    add("Screens", "Home", "three dictations", [] { return new HomePreviewHost; });
    add("Screens", "Home", "empty week, figures not loaded", [] {
        auto* host = new HomePreviewHost;
        host->store().setRecords({});
        host->usage().setLoadError(QStringLiteral("Не удалось загрузить данные"));
        return host;
    });
    // The second argument is withMeetings: false leaves the screen without a meetings source, true
    // adds the sample month.
    add("Screens", "Usage", "sample year",
        [] { return new UsagePreviewHost(UsagePreviewHost::Activity::sampleYear, false); });
    add("Screens", "Usage", "no activity, meetings",
        [] { return new UsagePreviewHost(UsagePreviewHost::Activity::none, true); });
    add(
        "Screens", "Main window", "usage tab", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().selectTab(NavTab::usage); }));
    add(
        "Screens", "Main window", "support tab", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().selectTab(NavTab::support); }));
    add("Screens", "Support", "open tickets", [] { return new SupportPreviewHost(std::nullopt); });
    // The number has to be the ID of a ticket in the mock provider's sample; the same holds for
    // the closed ticket below.
    add("Screens", "Support", "ticket thread", [] { return new SupportPreviewHost(1287); });
    add("Screens", "Support", "closed ticket", [] { return new SupportPreviewHost(1204); });
    add("Screens", "New ticket sheet", "empty", [] {
        // Both callbacks are empty, so a draft sent from the gallery goes nowhere.
        auto* sheet = new NewTicketSheet([](NewTicketDraft) {}, [] {});
        // Alone on the stage the sheet has no main window to size it, so it takes the constants of
        // MainWindowScreenSet and follows them when they change.
        sheet->setFixedSize(MainWindowScreenSet::kNewTicketSheetWidth,
                            MainWindowScreenSet::kNewTicketSheetHeight);
        return sheet;
    });
    add("Screens", "Account sheet", "signed in",
        [] { return accountSheet([](MainWindowPreviewAuthStub&) {}); });
    add("Screens", "Account sheet", "no name, no e-mail", [] {
        return accountSheet([](MainWindowPreviewAuthStub& auth) {
            // Sets the values to absent, which is not the same as an empty string.
            auth.setUserName(std::nullopt);
            auth.setUserEmail(std::nullopt);
        });
    });
    add("Screens", "Meeting recording", "notes", [] {
        return meetingRecording([](SecretaryStore& store, MeetingRecordingView&) {
            store.setRecordingTitle(QStringLiteral("Планёрка по релизу"));
            store.setRecordingNotes(
                QStringLiteral("Обсудить сроки бета-версии\nКто готовит заметки к выпуску"));
        });
    });
    add("Screens", "Meeting recording", "live transcript", [] {
        return meetingRecording([](SecretaryStore& store, MeetingRecordingView& view) {
            // The lines go in as live events, so the transcript is what the store makes of them.
            // The two calls differ in their flag, so both of its values are on show.
            store.handleLive(
                MeetingLiveEvent::transcript(QStringLiteral("Коллеги, начнём с плана на неделю.")), true);
            store.handleLive(MeetingLiveEvent::transcript(QStringLiteral("Да, у нас два вопроса по релизу.")),
                             false);
            view.selectTab(MeetingRecordingView::Tab::transcript);
        });
    });
    add("Screens", "Meeting recording", "audio unavailable", [] {
        // The state is not set directly: it comes from really starting a recording in a store
        // built with empty collaborators.
        return meetingRecording([](SecretaryStore& store, MeetingRecordingView&) { store.startRecording(); });
    });
    add("Screens", "Meeting recording", "report placeholder", [] {
        return meetingRecording([](SecretaryStore&, MeetingRecordingView& view) {
            // The store is left untouched, so the report tab has no report to show.
            view.selectTab(MeetingRecordingView::Tab::report);
        });
    });
    add("Screens", "Meetings", "list", [] { return new SecretaryPreviewHost; });
    // As with tickets, the string has to be the ID of one of the provider's sample meetings; it
    // decides which page opens.
    add("Screens", "Meetings", "page, short report",
        [] { return new SecretaryPreviewHost(QStringLiteral("weights")); });
    add("Screens", "Meetings", "page, detailed report",
        [] { return new SecretaryPreviewHost(QStringLiteral("sync")); });
    add("Screens", "Meetings", "page, no report yet",
        [] { return new SecretaryPreviewHost(QStringLiteral("pending")); });
    add("Screens", "Live line row", "normal", [] {
        auto* row = new LiveLineRow({1, 65, QStringLiteral("Анна"), 0x7C70C0,
                                     QStringLiteral("Предлагаю перенести демонстрацию на четверг.")});
        row->setFixedWidth(480);
        return row;
    });
    return list;
}
