#include "GalleryCatalog.h"

#include "CapsuleGallery.h"
#include "Core/AppEnvironment.h"
#include "Features/Account/AccountSheetView.h"
#include "Features/Account/AccountViewModel.h"
#include "Features/Auth/AuthView.h"
#include "Features/Auth/AuthViewModel.h"
#include "Features/Main/AppNavigationViewModel.h"
#include "Features/Main/MainWindowView.h"
#include "Features/MeetingRecording/LiveLineRow.h"
#include "Features/MeetingRecording/MeetingRecordingView.h"
#include "Features/Settings/SettingsGeneralTab.h"
#include "Features/Settings/SettingsSheetView.h"
#include "Features/Settings/SettingsViewModel.h"
#include "Features/Support/NewTicketSheet.h"
#include "Features/Support/StatusBadge.h"
#include "Features/Support/TicketRow.h"
#include "Features/Usage/UsageBarChart.h"
#include "Features/Usage/UsageHeatmap.h"
#include "Features/Usage/UsageHeatmapView.h"
#include "Features/Usage/UsageTimeBar.h"
#include "GalleryOverlayPanels.h"
#include "GallerySwatches.h"
#include "HomePreviewHost.h"
#include "IntegrationsGallery.h"
#include "MainWindowPreviewHost.h"
#include "MeetingChatGallery.h"
#include "MeetingPlaybackGallery.h"
#include "MeetingShareGallery.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "MyStyleGallery.h"
#include "OnboardingChecksGallery.h"
#include "OnboardingPreviewHost.h"
#include "PermissionsWalkthroughStill.h"
#include "Platform/Fake/FakeUrlOpener.h"
#include "PlaygroundGallery.h"
#include "PreviewSupport/Auth/AuthPreviewAuthStub.h"
#include "PreviewSupport/Auth/AuthPreviewNetworkStub.h"
#include "PreviewSupport/Main/HomePreviewStoreStub.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/MockSupportTicketsProvider.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "SecretaryPreviewHost.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "SettingsSheetPreviewHost.h"
#include "Shared/Components/D2AddButton.h"
#include "Shared/Components/D2Card.h"
#include "Shared/Components/D2ConfigButton.h"
#include "Shared/Components/D2ContentWidth.h"
#include "Shared/Components/D2DestructiveButton.h"
#include "Shared/Components/D2IconButton.h"
#include "Shared/Components/D2Layout.h"
#include "Shared/Components/D2PageBackground.h"
#include "Shared/Components/D2Pill.h"
#include "Shared/Components/D2SectionHeader.h"
#include "Shared/Components/D2StatusLabel.h"
#include "Shared/Components/D2Sub.h"
#include "Shared/Components/D2Tag.h"
#include "Shared/Components/D2Tile.h"
#include "Shared/Components/D2Toggle.h"
#include "Shared/Components/HighlightedText.h"
#include "Shared/Components/KSProgressBar.h"
#include "Shared/Components/ScreenHero.h"
#include "Shared/Components/Shimmer.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"
#include "Shared/Styles/Controls/DSBadge.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSCloseButton.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSDropdown.h"
#include "Shared/Styles/Controls/DSField.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSFormSheet.h"
#include "Shared/Styles/Controls/DSHoverLift.h"
#include "Shared/Styles/Controls/DSHoverable.h"
#include "Shared/Styles/Controls/DSIconButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSMetricCard.h"
#include "Shared/Styles/Controls/DSMockBadge.h"
#include "Shared/Styles/Controls/DSScreenHeader.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/Controls/DSSheetHeader.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSStatusDot.h"
#include "Shared/Styles/Controls/DSSurfaceFrame.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/Controls/DSTag.h"
#include "Shared/Styles/Controls/DSTextArea.h"
#include "Shared/Styles/Controls/DSTextField.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSHoverReveal.h"
#include "Shared/Styles/DSIcon.h"
#include "Shared/Styles/DSNumberFormat.h"
#include "Shared/Styles/DSPulse.h"
#include "Shared/Styles/DSRadius.h"
#include "SupportPreviewHost.h"
#include "UsagePreviewHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEnterEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

using Build = std::function<QWidget*()>;
using Prepare = std::function<void(QWidget*)>;

QWidget* row(const QList<QWidget*>& items, int spacing = 12)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item, 0, Qt::AlignVCenter);
    }
    layout->addStretch(1);
    return holder;
}

QWidget* column(const QList<QWidget*>& items, int spacing = 10, int width = -1)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* item : items) {
        layout->addWidget(item);
    }
    if (width > 0) {
        holder->setFixedWidth(width);
    }
    return holder;
}

template <typename T>
Prepare onFirst(std::function<void(T*)> action)
{
    return [action](QWidget* root) {
        if (auto* target = qobject_cast<T*>(root)) {
            action(target);
            return;
        }
        if (auto* target = root->findChild<T*>()) {
            action(target);
        }
    };
}

Prepare hoverFirst(const char* className)
{
    return [className](QWidget* root) {
        if (root->inherits(className)) {
            GalleryCatalog::hover(root);
            return;
        }
        for (QWidget* child : root->findChildren<QWidget*>()) {
            if (child->inherits(className)) {
                GalleryCatalog::hover(child);
                return;
            }
        }
    };
}

QWidget* typographyScale()
{
    const QList<QPair<QString, DSTextStyle>> styles = {{"h1", DSTextStyle::h1},
                                                       {"lead", DSTextStyle::lead},
                                                       {"sectionTitle", DSTextStyle::sectionTitle},
                                                       {"cardTitle", DSTextStyle::cardTitle},
                                                       {"blockTitle", DSTextStyle::blockTitle},
                                                       {"statLarge 1 234 567", DSTextStyle::statLarge},
                                                       {"statMedium 12.3ч", DSTextStyle::statMedium},
                                                       {"eyebrow", DSTextStyle::eyebrow},
                                                       {"label", DSTextStyle::label},
                                                       {"labelSmall", DSTextStyle::labelSmall},
                                                       {"rowTitle", DSTextStyle::rowTitle},
                                                       {"bodyLarge", DSTextStyle::bodyLarge},
                                                       {"body", DSTextStyle::body},
                                                       {"meta", DSTextStyle::meta},
                                                       {"caption", DSTextStyle::caption},
                                                       {"footnote", DSTextStyle::footnote},
                                                       {"badge", DSTextStyle::badge},
                                                       {"button", DSTextStyle::button},
                                                       {"buttonSmall", DSTextStyle::buttonSmall},
                                                       {"sheetTitle", DSTextStyle::sheetTitle},
                                                       {"rowLabel", DSTextStyle::rowLabel},
                                                       {"hint", DSTextStyle::hint},
                                                       {"control", DSTextStyle::control},
                                                       {"controlStrong", DSTextStyle::controlStrong}};
    QList<QWidget*> labels;
    for (const auto& style : styles) {
        labels.append(new DSLabel(style.first, style.second, DSColors::dsInk()));
    }
    return column(labels, 6);
}

QWidget* elevations()
{
    const QList<QPair<QString, DSElevation>> all = {
        {"card", DSElevation::card},       {"cardHover", DSElevation::cardHover},
        {"row", DSElevation::row},         {"rowHover", DSElevation::rowHover},
        {"pill", DSElevation::pill},       {"selected", DSElevation::selected},
        {"control", DSElevation::control}, {"content", DSElevation::content}};
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(24);
    int index = 0;
    for (const auto& elevation : all) {
        auto* surface = new DSSurfaceFrame(elevation.second);
        auto* inner = new QVBoxLayout(surface);
        inner->setContentsMargins(14, 12, 14, 12);
        inner->addWidget(new DSLabel(elevation.first, DSTextStyle::control, DSColors::dsText()));
        surface->setFixedSize(150, 64);
        layout->addWidget(surface, index / 4, index % 4);
        ++index;
    }
    return grid;
}

QWidget* icons()
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setSpacing(14);
    int index = 0;
    for (const QString& name : DSIcon::names()) {
        auto* cell = column({new DSIconButton(name, false, name),
                             new DSLabel(name, DSTextStyle::footnote, DSColors::dsSecondary())},
                            4);
        layout->addWidget(cell, index / 6, index % 6);
        ++index;
    }
    return grid;
}

QWidget* metricCard()
{
    auto* card = new DSMetricCard(QStringLiteral("Слов за месяц"),
                                  new DSCountUp(
                                      12840, [](double v) { return DSNumberFormat::grouped(v); }, 0),
                                  new DSLabel(QStringLiteral("+12% к прошлому месяцу")));
    card->setFixedWidth(300);
    return card;
}

QWidget* formSection(int rows)
{
    QList<QWidget*> items;
    for (int i = 0; i < rows; ++i) {
        items.append(
            new DSFormRow(QStringLiteral("Запуск при входе %1").arg(i + 1),
                          i == 0 ? std::optional<QString>(QStringLiteral("Открывать приложение при входе в "
                                                                         "систему"))
                                 : std::nullopt,
                          new DSSwitch(i % 2 == 0)));
    }
    auto* section = new DSFormSection(QStringLiteral("Общие"), items);
    section->setFixedWidth(460);
    return section;
}

QWidget* formSheet()
{
    auto* sheet = new DSFormSheet(
        QStringLiteral("Новая команда"),
        {new DSField(QStringLiteral("Фраза"), QStringLiteral("Что вы скажете"),
                     new DSTextField(QStringLiteral("Например, «отправь»"))),
         new DSField(QStringLiteral("Действие"), std::nullopt,
                     new DSTextArea(QStringLiteral("Опишите действие"), {}, 74))},
        {new DSButton(QStringLiteral("Отмена"), DSSecondaryButtonStyle{}),
         new DSButton(QStringLiteral("Сохранить"), DSPrimaryButtonStyle{DSButtonSize::compact})});
    sheet->setFixedWidth(480);
    return sheet;
}

QList<DSTab> sampleTabs()
{
    return {{1, QStringLiteral("Общие"), std::nullopt},
            {2, QStringLiteral("Команды"), 12},
            {3, QStringLiteral("Словарь"), 0}};
}

QWidget* sheetHost()
{
    auto* host = new QWidget;
    host->setFixedSize(820, 560);
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, DSColors::dsWindow());
    host->setPalette(palette);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addWidget(new DSScreenHeader(QStringLiteral("mic"), QStringLiteral("Команды"),
                                         QStringLiteral("Голосовые команды")));
    layout->addWidget(formSection(2));
    layout->addStretch(1);
    auto* presenter = new DSSheetPresenter(host, 480, std::nullopt, [] {
        auto* sheet = qobject_cast<DSFormSheet*>(formSheet());
        sheet->setMinimumWidth(0);
        sheet->setMaximumWidth(QWIDGETSIZE_MAX);
        return sheet;
    });
    presenter->setObjectName(QStringLiteral("presenter"));
    return host;
}

// The recording window's content over a store of its own, without a server or devices.
QWidget* meetingRecording(const std::function<void(SecretaryStore&, MeetingRecordingView&)>& prepare)
{
    auto* view = new MeetingRecordingView;
    view->setFixedSize(640, 800);
    auto* store = new SecretaryStore(SecretaryStore::Collaborators{}, view);
    view->bind(store);
    prepare(*store, *view);
    return view;
}

QWidget* d2Page()
{
    auto* grid = new QWidget;
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setVerticalSpacing(15);
    D2Layout::applyD2GridColumns(gridLayout);
    for (int i = 0; i < 3; ++i) {
        auto* card = new D2Card(i == 2);
        card->addRow(row({new D2Tile(QStringLiteral("bolt"), i == 2), new D2StatusLabel(i != 2)}));
        gridLayout->addWidget(card, i / 2, i % 2);
    }
    auto* page = column(
        {new ScreenHero(QStringLiteral("link"), QStringLiteral("Интеграции"), QStringLiteral("Приложения"),
                        QStringLiteral("Подключайте сервисы и управляйте ими голосом."),
                        QStringLiteral("голосом")),
         new D2SectionHeader(QStringLiteral("Подключённые"), QStringLiteral("3 сервиса")), grid},
        20);
    auto* padded = new QWidget;
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(28, 28, 28, 28);
    paddedLayout->addWidget(new D2ContentWidth(page));
    auto* background = new D2PageBackground(padded);
    background->setFixedSize(900, 520);
    return background;
}

// A still of the sign-in screen at the onboarding window size. Shown live, the screen would pin
// the gallery window to its own size.
QWidget* signInStill(const std::function<void(AuthPreviewAuthStub&, AuthPreviewNetworkStub&)>& configure)
{
    AuthPreviewAuthStub auth;
    AuthPreviewNetworkStub network;
    FakeUrlOpener opener;
    configure(auth, network);
    AuthViewModel viewModel(auth, network);
    AuthView view(viewModel, opener, AppEnvironment::apiBaseURL());
    view.resize(Onb::windowSize);
    auto* still = new QLabel;
    still->setPixmap(view.grab());
    return still;
}

// The account sheet alone, 680 x 720 on the sheet colour, over a signed-in sample account.
QWidget* accountSheet(const std::function<void(MainWindowPreviewAuthStub&)>& configure)
{
    auto* host = new QWidget;
    auto* auth = new MainWindowPreviewAuthStub(host);
    auto* usage = new StatisticsPreviewUsageStub(host);
    auto* opener = new FakeUrlOpener(host);
    configure(*auth);
    auto* model = new AccountViewModel(*auth, *usage, AppEnvironment::authIssuerURL(), host);
    auto* sheet = new AccountSheetView(
        *model, *opener, [] {}, host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheet);
    host->setAutoFillBackground(true);
    QPalette palette = host->palette();
    palette.setColor(QPalette::Window, DSColors::dsSheet());
    host->setPalette(palette);
    host->setFixedSize(680, 720);
    return host;
}

Prepare onMainWindow(std::function<void(MainWindowPreviewHost&)> action)
{
    return onFirst<MainWindowPreviewHost>([action](MainWindowPreviewHost* host) { action(*host); });
}

} // namespace

void GalleryCatalog::hover(QWidget* widget)
{
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &enter);
}

void GalleryCatalog::press(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setDown(true);
        button->update();
    }
}

QList<GalleryEntry> GalleryCatalog::entries()
{
    QList<GalleryEntry> list;
    const auto add = [&list](const QString& section, const QString& name, const QString& state, Build build,
                             Prepare prepare = {}) {
        list.append({section, name, state, std::move(build), std::move(prepare)});
    };

    add("Tokens", "Colours", "all", [] { return new GallerySwatches(GallerySwatches::designTokens()); });
    add("Tokens", "KS palette", "all", [] { return new GallerySwatches(GallerySwatches::ksPalette()); });
    add("Tokens", "Heatmap", "levels", [] {
        QList<QWidget*> chips;
        for (const QColor& color : DSColors::dsHeatmap()) {
            chips.append(new DSSurfaceFrame(DSElevation::content, DSRadius::small, color));
            chips.last()->setFixedSize(36, 36);
        }
        return row(chips, 6);
    });
    add("Usage", "Activity grid", "sample", [] {
        auto* grid = new UsageHeatmapView(UsageHeatmap::placeholderLevels());
        grid->setFixedWidth(772);
        return grid;
    });
    add("Usage", "Bar chart", "last 14 days", [] {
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
        return row({new StatusBadge(SupportTicket::Status::waitingForYou),
                    new StatusBadge(SupportTicket::Status::inProgress),
                    new StatusBadge(SupportTicket::Status::resolved),
                    new StatusBadge(SupportTicket::Status::waitingForYou, true)});
    });
    add("Support", "Ticket row", "unread and resolved", [] {
        const QList<SupportTicket> sample = MockSupportTicketsProvider::sample(QDateTime::currentDateTime());
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setSpacing(10);
        layout->addWidget(new TicketRow(sample[0]));
        layout->addWidget(new TicketRow(sample[2]));
        column->setFixedWidth(760);
        return column;
    });
    add("Tokens", "Typography", "scale", [] { return typographyScale(); });
    add("Tokens", "Elevations", "all", [] { return elevations(); });
    add("Tokens", "Symbols", "all", [] { return icons(); });

    add("Marks", "Badge", "tones", [] {
        return row({new DSBadge("Новое"), new DSBadge("Внимание", DSBadgeTone::warning),
                    new DSBadge("Готово", DSBadgeTone::success, "checkmark"),
                    new DSBadge("Черновик", DSBadgeTone::neutral),
                    new DSBadge("AI", DSBadgeTone::brand, "sparkles")});
    });
    add("Marks", "Tag", "normal", [] { return row({new DSTag("Замена"), new DSTag("термин")}); });
    add("Marks", "Status dot", "both", [] {
        return row({new DSStatusDot("Разрешено", true), new DSStatusDot("Не выдано", false)}, 24);
    });
    add("Marks", "Mock badge", "normal", [] { return new DSMockBadge; });

    add("Motion", "Metric card", "counted", [] { return metricCard(); });
    add("Motion", "Hover lift", "rest", [] {
        auto* lift = new DSHoverLift;
        lift->setFixedSize(220, 90);
        return lift;
    });
    add(
        "Motion", "Hover lift", "hovered",
        [] {
            auto* lift = new DSHoverLift;
            lift->setFixedSize(220, 90);
            return lift;
        },
        hoverFirst("DSHoverLift"));
    add("Motion", "Pulse", "running", [] {
        auto* dot =
            new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsRecording());
        dot->setFixedSize(14, 14);
        DSPulse::apply(dot);
        return row({dot, new DSLabel("Идёт запись", DSTextStyle::control, DSColors::dsText())});
    });
    add("Motion", "Hover reveal", "hidden", [] {
        auto* button = new DSIconButton("doc.on.doc", false, "Копировать");
        DSHoverReveal::apply(button, false);
        return row({new DSLabel("Скрыто до наведения", DSTextStyle::body, DSColors::dsText()), button});
    });
    add("Motion", "Hover reveal", "visible", [] {
        auto* button = new DSIconButton("doc.on.doc", false, "Копировать");
        DSHoverReveal::apply(button, true);
        return row({new DSLabel("Показано", DSTextStyle::body, DSColors::dsText()), button});
    });

    const auto primary = [](DSButtonSize size) {
        return [size] { return new DSButton("Добавить команду", DSPrimaryButtonStyle{size}, "plus"); };
    };
    add("Buttons", "Primary large", "normal", primary(DSButtonSize::large));
    add("Buttons", "Primary large", "hovered", primary(DSButtonSize::large), hoverFirst("DSButton"));
    add("Buttons", "Primary large", "pressed", primary(DSButtonSize::large), [](QWidget* w) { press(w); });
    add("Buttons", "Primary compact", "normal", primary(DSButtonSize::compact));
    add("Buttons", "Primary compact", "hovered", primary(DSButtonSize::compact), hoverFirst("DSButton"));
    add("Buttons", "Secondary", "normal", [] { return new DSButton("Отмена", DSSecondaryButtonStyle{}); });
    add(
        "Buttons", "Secondary", "hovered", [] { return new DSButton("Отмена", DSSecondaryButtonStyle{}); },
        hoverFirst("DSButton"));
    add(
        "Buttons", "Secondary accent", "hovered",
        [] { return new DSButton("Проверить обновления", DSSecondaryButtonStyle{true}, "arrow.clockwise"); },
        hoverFirst("DSButton"));
    add("Buttons", "Text", "normal", [] { return new DSButton("Подробнее", DSTextButtonStyle{}); });
    add(
        "Buttons", "Text", "hovered", [] { return new DSButton("Подробнее", DSTextButtonStyle{}); },
        hoverFirst("DSButton"));
    add("Buttons", "Icon button", "normal", [] {
        return row(
            {new DSIconButton("pencil", false, "Изменить"), new DSIconButton("trash", true, "Удалить")});
    });
    add(
        "Buttons", "Icon button", "hovered", [] { return new DSIconButton("pencil", false, "Изменить"); },
        hoverFirst("DSIconButton"));
    add(
        "Buttons", "Icon button destructive", "hovered",
        [] { return new DSIconButton("trash", true, "Удалить"); }, hoverFirst("DSIconButton"));
    add("Buttons", "Close button", "normal", [] { return new DSCloseButton; });
    add(
        "Buttons", "Close button", "hovered", [] { return new DSCloseButton; }, hoverFirst("DSCloseButton"));

    const auto header = [](bool lead, bool mock) {
        return [lead, mock]() -> QWidget* {
            auto* widget = new DSScreenHeader(
                "mic", "Команды", "Голосовые команды",
                lead ? std::optional<QString>(
                           "Скажите фразу — приложение выполнит действие. Команды работают в "
                           "любом приложении, где можно вводить текст.")
                     : std::nullopt,
                mock, new DSButton("Новая команда", DSPrimaryButtonStyle{DSButtonSize::compact}, "plus"));
            widget->setFixedWidth(900);
            return widget;
        };
    };
    add("Layout", "Screen header", "plain", header(false, false));
    add("Layout", "Screen header", "lead and mock", header(true, true));
    add("Layout", "Screen scaffold", "wide", [] {
        auto* content = column({formSection(3), metricCard()}, 16);
        auto* scaffold = new DSScreenScaffold(
            new DSScreenHeader("chart.bar", "Статистика", "Использование", std::nullopt, true), content);
        scaffold->setFixedSize(1300, 640);
        scaffold->setAutoFillBackground(true);
        QPalette palette = scaffold->palette();
        palette.setBrush(QPalette::Window, QBrush(DSColors::dsContent()));
        scaffold->setPalette(palette);
        return scaffold;
    });

    add("Controls", "Switch", "off", [] { return new DSSwitch(false); });
    add("Controls", "Switch", "on", [] { return new DSSwitch(true); });
    add("Controls", "Underline tabs", "selected", [] {
        auto* tabs = new DSUnderlineTabs(sampleTabs(), 2);
        tabs->setFixedWidth(420);
        return tabs;
    });
    add(
        "Controls", "Underline tabs", "hovered",
        [] {
            auto* tabs = new DSUnderlineTabs(sampleTabs(), 2);
            tabs->setFixedWidth(420);
            return tabs;
        },
        [](QWidget* w) { hover(w->findChildren<QAbstractButton*>().first()); });
    add("Controls", "Underline tabs", "no match", [] {
        auto* tabs = new DSUnderlineTabs(sampleTabs(), 9);
        tabs->setFixedWidth(420);
        return tabs;
    });
    const QList<DSSegmented::Option> kinds = {
        {"replace", "Замена"}, {"term", "Термин"}, {"name", "Имя собственное"}};
    add("Controls", "Segmented", "selected", [kinds] { return new DSSegmented(kinds, "term"); });
    add("Controls", "Segmented", "no match", [kinds] { return new DSSegmented(kinds, "none"); });
    add("Controls", "Segmented", "empty", [] { return new DSSegmented({}, {}); });
    const QList<DSDropdown::Option> languages = {
        {"system", "Как в системе"}, {"ru", "Русский"}, {"en", "English"}};
    add("Controls", "Dropdown", "normal", [languages] { return new DSDropdown(languages, "ru"); });
    add(
        "Controls", "Dropdown", "hovered", [languages] { return new DSDropdown(languages, "ru"); },
        hoverFirst("DSDropdown"));
    add("Controls", "Dropdown", "no match", [languages] { return new DSDropdown(languages, "de"); });
    const auto field = [](const QString& text) {
        return [text]() -> QWidget* {
            auto* input = new DSTextField("Например, «отправь»", text);
            input->setFixedWidth(320);
            return input;
        };
    };
    add("Controls", "Text field", "empty", field({}));
    add("Controls", "Text field", "filled", field("Отправь письмо"));
    add("Controls", "Text field", "focused", field("Отправь письмо"),
        onFirst<QLineEdit>([](QLineEdit* edit) { edit->setFocus(); }));
    const auto area = [](const QString& text) {
        return [text]() -> QWidget* {
            auto* input = new DSTextArea("Опишите проблему", text);
            input->setFixedWidth(320);
            return input;
        };
    };
    add("Controls", "Text area", "empty", area({}));
    add("Controls", "Text area", "filled", area("Первая строка\nВторая строка\nТретья строка"));
    add("Controls", "Text area", "focused", area({}),
        onFirst<QPlainTextEdit>([](QPlainTextEdit* edit) { edit->setFocus(); }));

    add("Forms", "Form section", "one row", [] { return formSection(1); });
    add("Forms", "Form section", "three rows", [] { return formSection(3); });
    add("Forms", "Field", "with hint", [] {
        return column({new DSField("Название", "Видно только вам", new DSTextField("Без названия"))}, 0, 320);
    });
    add("Forms", "Form sheet", "normal", [] { return formSheet(); });
    add("Forms", "Sheet header", "with tabs", [] {
        auto* header = new DSSheetHeader("Настройки", new DSUnderlineTabs(sampleTabs(), 1));
        header->setFixedWidth(560);
        return header;
    });
    add(
        "Forms", "Sheet", "presented", [] { return sheetHost(); }, onFirst<QWidget>([](QWidget* host) {
            if (auto* presenter = host->findChild<DSSheetPresenter*>(QStringLiteral("presenter"))) {
                presenter->setPresented(true);
            }
        }));

    add("Shared", "Highlighted text", "match", [] {
        // As the live transcript shows a detected command.
        auto* text = new HighlightedText("Открой почту и отправь письмо Анне", QStringLiteral("ОТПРАВЬ"));
        text->setFont(KSFont::ksSystem(14));
        text->setBoxColor(IndicatorStyle::lavender);
        text->setMatchColor(QColor(Qt::white));
        text->setMatchFont(KSFont::ksSystem(14, QFont::DemiBold));
        text->setSuffix(QStringLiteral("▍"));
        text->setFixedWidth(360);
        return text;
    });
    add("Shared", "Highlighted text", "wrapped", [] {
        auto* text =
            new HighlightedText("Пожалуйста, отправь это длинное сообщение всей команде сегодня вечером",
                                QStringLiteral("длинное сообщение всей команде"));
        text->setFont(KSFont::ksCallout());
        text->setBoxColor(Color::hex(0xB7AEE3));
        text->setFixedWidth(260);
        return text;
    });
    add("Shared", "Highlighted text", "no match", [] {
        auto* text = new HighlightedText("Обычный текст без команды", QStringLiteral("é"));
        text->setFont(KSFont::ksCallout());
        return text;
    });
    add("Shared", "Shimmer", "frozen", [] {
        auto* card = new DSSurfaceFrame(DSElevation::card, 12, KSColors::ksLine());
        card->setFixedSize(260, 60);
        Shimmer::apply(card)->freezeAt(0.4);
        return card;
    });
    add("Shared", "Progress bar", "samples", [] {
        auto* panel =
            column({new KSProgressBar(0.34), new KSProgressBar(0.7, 10, Color::hex(0xEFEDF4))}, 16, 320);
        return panel;
    });

    add("D2", "Page", "integrations", [] { return d2Page(); });
    add("D2", "Pill and subtitle", "normal", [] {
        auto* sub =
            new D2Sub("Скажите, что сделать, и приложение сделает это голосом.", QStringLiteral("голосом"));
        sub->setFixedWidth(360);
        return column({new D2Pill("link", "Интеграции"), sub}, 12);
    });
    add("D2", "Card", "on", [] {
        auto* card = new D2Card;
        card->addRow(new D2StatusLabel(true));
        card->setFixedWidth(300);
        return card;
    });
    add(
        "D2", "Card", "hovered",
        [] {
            auto* card = new D2Card;
            card->addRow(new D2StatusLabel(true));
            card->setFixedWidth(300);
            return card;
        },
        hoverFirst("D2Card"));
    add("D2", "Card", "off", [] {
        auto* card = new D2Card(true);
        card->addRow(new D2StatusLabel(false));
        card->setFixedWidth(300);
        return card;
    });
    add("D2", "Tile", "on and off", [] { return row({new D2Tile("bolt"), new D2Tile("bolt", true)}); });
    add("D2", "Tag", "on and off", [] { return row({new D2Tag("beta"), new D2Tag("beta", true)}); });
    add("D2", "Icon button", "normal", [] { return new D2IconButton("trash", true, "Удалить"); });
    add(
        "D2", "Icon button", "hovered", [] { return new D2IconButton("pencil"); },
        hoverFirst("D2IconButton"));
    add(
        "D2", "Icon button destructive", "hovered", [] { return new D2IconButton("trash", true); },
        hoverFirst("D2IconButton"));
    add("D2", "Config button", "normal",
        [] { return new D2ConfigButton(QStringLiteral("gearshape"), "Настроить"); });
    add(
        "D2", "Config button", "hovered", [] { return new D2ConfigButton(); }, hoverFirst("D2ConfigButton"));
    add("D2", "Add button", "normal", [] { return new D2AddButton("Добавить", "plus"); });
    add(
        "D2", "Add button", "hovered", [] { return new D2AddButton("Добавить", "plus"); },
        hoverFirst("D2AddButton"));
    add("D2", "Add button", "compact", [] { return new D2AddButton("Добавить", {}, true); });
    add("D2", "Destructive button", "normal", [] { return new D2DestructiveButton("trash", "Отключить"); });
    add(
        "D2", "Destructive button", "hovered", [] { return new D2DestructiveButton("trash", "Отключить"); },
        hoverFirst("D2DestructiveButton"));
    add("D2", "Toggle", "off and on", [] { return row({new D2Toggle(false), new D2Toggle(true)}); });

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
        return new OnboardingPreviewHost(OnboardingStep::setup,
                                         OnboardingPreviewHost::Desktop::microphoneMissing);
    });
    add("Screens", "Wizard: secretary", "static",
        [] { return new OnboardingPreviewHost(OnboardingStep::secretary); });
    add("Screens", "Wizard: ready", "appeared",
        [] { return new OnboardingPreviewHost(OnboardingStep::ready); });
    add(
        "Screens", "Permission walkthrough", "alert", [] { return new PermissionsWalkthroughStill; },
        onFirst<PermissionsWalkthroughStill>(
            [](PermissionsWalkthroughStill* still) { still->playUntil(1.0); }));
    add(
        "Screens", "Permission walkthrough", "settings zoomed",
        [] { return new PermissionsWalkthroughStill; },
        onFirst<PermissionsWalkthroughStill>(
            [](PermissionsWalkthroughStill* still) { still->playUntil(5.3); }));
    add("Screens", "Main window", "home", [] { return new MainWindowPreviewHost; });
    add(
        "Screens", "Main window", "collapsed sidebar", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.view()->toggleSidebar(); }));
    add(
        "Screens", "Main window", "my style tab", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().selectTab(NavTab::style); }));
    add(
        "Screens", "Main window", "account sheet", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().setOpenSheet(NavSheet::account); }));
    add(
        "Screens", "Main window", "settings sheet", [] { return new MainWindowPreviewHost; },
        onMainWindow([](MainWindowPreviewHost& host) { host.nav().setOpenSheet(NavSheet::settings); }));
    add("Screens", "Settings sheet", "general", [] { return new SettingsSheetPreviewHost; });
    add("Screens", "Settings sheet", "indicator everywhere, key being chosen", [] {
        auto* host = new SettingsSheetPreviewHost;
        host->settings().setBubbleMode(BubbleMode::everywhere);
        if (auto* general = qobject_cast<SettingsGeneralTab*>(host->sheet()->tabContent())) {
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
    add("Screens", "Support", "ticket thread", [] { return new SupportPreviewHost(1287); });
    add("Screens", "Support", "closed ticket", [] { return new SupportPreviewHost(1204); });
    add("Screens", "New ticket sheet", "empty", [] {
        auto* sheet = new NewTicketSheet([](NewTicketDraft) {}, [] {});
        sheet->setFixedSize(MainWindowView::kNewTicketSheetWidth, MainWindowView::kNewTicketSheetHeight);
        return sheet;
    });
    add("Screens", "Account sheet", "signed in",
        [] { return accountSheet([](MainWindowPreviewAuthStub&) {}); });
    add("Screens", "Account sheet", "no name, no e-mail", [] {
        return accountSheet([](MainWindowPreviewAuthStub& auth) {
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
            store.handleLive(
                MeetingLiveEvent::transcript(QStringLiteral("Коллеги, начнём с плана на неделю.")), true);
            store.handleLive(MeetingLiveEvent::transcript(QStringLiteral("Да, у нас два вопроса по релизу.")),
                             false);
            view.selectTab(MeetingRecordingView::Tab::transcript);
        });
    });
    add("Screens", "Meeting recording", "audio unavailable", [] {
        return meetingRecording([](SecretaryStore& store, MeetingRecordingView&) { store.startRecording(); });
    });
    add("Screens", "Meeting recording", "report placeholder", [] {
        return meetingRecording([](SecretaryStore&, MeetingRecordingView& view) {
            view.selectTab(MeetingRecordingView::Tab::report);
        });
    });
    add("Screens", "Meetings", "list", [] { return new SecretaryPreviewHost; });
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
    list.append(IntegrationsGallery::entries());
    list.append(CapsuleGallery::entries());
    list.append(CapsuleGallery::wavePillEntry());
    list.append(MyStyleGallery::entries());
    list.append(GalleryOverlayPanels::entries());
    list.append(PlaygroundGallery::entries());
    list.append(MeetingPlaybackGallery::entries());
    list.append(MeetingChatGallery::entries());
    list.append(MeetingShareGallery::entries());
    list.append(OnboardingChecksGallery::entries());
    return list;
}
