#include "ControlsGallery.h"

#include "GalleryCatalog.h"
#include "GallerySwatches.h"
#include "Models/Indicator/IndicatorStyle.h"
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

#include <QAbstractButton>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

using Build = std::function<QWidget*()>;
using Prepare = std::function<void(QWidget*)>;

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
    return GalleryCatalog::column(labels, 6);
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
        auto* cell =
            GalleryCatalog::column({new DSIconButton(name, false, name),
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

QWidget* d2Page()
{
    auto* grid = new QWidget;
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->setVerticalSpacing(15);
    D2Layout::applyD2GridColumns(gridLayout);
    for (int i = 0; i < 3; ++i) {
        auto* card = new D2Card(i == 2);
        card->addRow(
            GalleryCatalog::row({new D2Tile(QStringLiteral("bolt"), i == 2), new D2StatusLabel(i != 2)}));
        gridLayout->addWidget(card, i / 2, i % 2);
    }
    auto* page = GalleryCatalog::column(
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

} // namespace

QList<GalleryEntry> ControlsGallery::entries()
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
        return GalleryCatalog::row(chips, 6);
    });
    add("Tokens", "Typography", "scale", [] { return typographyScale(); });
    add("Tokens", "Elevations", "all", [] { return elevations(); });
    add("Tokens", "Symbols", "all", [] { return icons(); });

    add("Marks", "Badge", "tones", [] {
        return GalleryCatalog::row({new DSBadge("Новое"), new DSBadge("Внимание", DSBadgeTone::warning),
                                    new DSBadge("Готово", DSBadgeTone::success, "checkmark"),
                                    new DSBadge("Черновик", DSBadgeTone::neutral),
                                    new DSBadge("AI", DSBadgeTone::brand, "sparkles")});
    });
    add("Marks", "Tag", "normal", [] {
        return GalleryCatalog::row({new DSTag("Замена"), new DSTag("термин")});
    });
    add("Marks", "Status dot", "both", [] {
        return GalleryCatalog::row({new DSStatusDot("Разрешено", true), new DSStatusDot("Не выдано", false)},
                                   24);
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
        GalleryCatalog::hoverFirst("DSHoverLift"));
    add("Motion", "Pulse", "running", [] {
        auto* dot =
            new DSSurfaceFrame(DSElevation::content, DSSurfaceFrame::kCapsule, DSColors::dsRecording());
        dot->setFixedSize(14, 14);
        DSPulse::apply(dot);
        return GalleryCatalog::row(
            {dot, new DSLabel("Идёт запись", DSTextStyle::control, DSColors::dsText())});
    });
    add("Motion", "Hover reveal", "hidden", [] {
        auto* button = new DSIconButton("doc.on.doc", false, "Копировать");
        DSHoverReveal::apply(button, false);
        return GalleryCatalog::row(
            {new DSLabel("Скрыто до наведения", DSTextStyle::body, DSColors::dsText()), button});
    });
    add("Motion", "Hover reveal", "visible", [] {
        auto* button = new DSIconButton("doc.on.doc", false, "Копировать");
        DSHoverReveal::apply(button, true);
        return GalleryCatalog::row({new DSLabel("Показано", DSTextStyle::body, DSColors::dsText()), button});
    });

    const auto primary = [](DSButtonSize size) {
        return [size] { return new DSButton("Добавить команду", DSPrimaryButtonStyle{size}, "plus"); };
    };
    add("Buttons", "Primary large", "normal", primary(DSButtonSize::large));
    add("Buttons", "Primary large", "hovered", primary(DSButtonSize::large),
        GalleryCatalog::hoverFirst("DSButton"));
    add("Buttons", "Primary large", "pressed", primary(DSButtonSize::large),
        [](QWidget* w) { GalleryCatalog::press(w); });
    add("Buttons", "Primary compact", "normal", primary(DSButtonSize::compact));
    add("Buttons", "Primary compact", "hovered", primary(DSButtonSize::compact),
        GalleryCatalog::hoverFirst("DSButton"));
    add("Buttons", "Secondary", "normal", [] { return new DSButton("Отмена", DSSecondaryButtonStyle{}); });
    add(
        "Buttons", "Secondary", "hovered", [] { return new DSButton("Отмена", DSSecondaryButtonStyle{}); },
        GalleryCatalog::hoverFirst("DSButton"));
    add(
        "Buttons", "Secondary accent", "hovered",
        [] { return new DSButton("Проверить обновления", DSSecondaryButtonStyle{true}, "arrow.clockwise"); },
        GalleryCatalog::hoverFirst("DSButton"));
    add("Buttons", "Text", "normal", [] { return new DSButton("Подробнее", DSTextButtonStyle{}); });
    add(
        "Buttons", "Text", "hovered", [] { return new DSButton("Подробнее", DSTextButtonStyle{}); },
        GalleryCatalog::hoverFirst("DSButton"));
    add("Buttons", "Icon button", "normal", [] {
        return GalleryCatalog::row(
            {new DSIconButton("pencil", false, "Изменить"), new DSIconButton("trash", true, "Удалить")});
    });
    add(
        "Buttons", "Icon button", "hovered", [] { return new DSIconButton("pencil", false, "Изменить"); },
        GalleryCatalog::hoverFirst("DSIconButton"));
    add(
        "Buttons", "Icon button destructive", "hovered",
        [] { return new DSIconButton("trash", true, "Удалить"); },
        GalleryCatalog::hoverFirst("DSIconButton"));
    add("Buttons", "Close button", "normal", [] { return new DSCloseButton; });
    add(
        "Buttons", "Close button", "hovered", [] { return new DSCloseButton; },
        GalleryCatalog::hoverFirst("DSCloseButton"));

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
        auto* content = GalleryCatalog::column({formSection(3), metricCard()}, 16);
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
        [](QWidget* w) { GalleryCatalog::hover(w->findChildren<QAbstractButton*>().first()); });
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
        GalleryCatalog::hoverFirst("DSDropdown"));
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
        GalleryCatalog::onFirst<QLineEdit>([](QLineEdit* edit) { edit->setFocus(); }));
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
        GalleryCatalog::onFirst<QPlainTextEdit>([](QPlainTextEdit* edit) { edit->setFocus(); }));

    add("Forms", "Form section", "one row", [] { return formSection(1); });
    add("Forms", "Form section", "three rows", [] { return formSection(3); });
    add("Forms", "Field", "with hint", [] {
        return GalleryCatalog::column(
            {new DSField("Название", "Видно только вам", new DSTextField("Без названия"))}, 0, 320);
    });
    add("Forms", "Form sheet", "normal", [] { return formSheet(); });
    add("Forms", "Sheet header", "with tabs", [] {
        auto* header = new DSSheetHeader("Настройки", new DSUnderlineTabs(sampleTabs(), 1));
        header->setFixedWidth(560);
        return header;
    });
    add(
        "Forms", "Sheet", "presented", [] { return sheetHost(); },
        GalleryCatalog::onFirst<QWidget>([](QWidget* host) {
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
        auto* panel = GalleryCatalog::column(
            {new KSProgressBar(0.34), new KSProgressBar(0.7, 10, Color::hex(0xEFEDF4))}, 16, 320);
        return panel;
    });

    add("D2", "Page", "integrations", [] { return d2Page(); });
    add("D2", "Pill and subtitle", "normal", [] {
        auto* sub =
            new D2Sub("Скажите, что сделать, и приложение сделает это голосом.", QStringLiteral("голосом"));
        sub->setFixedWidth(360);
        return GalleryCatalog::column({new D2Pill("link", "Интеграции"), sub}, 12);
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
        GalleryCatalog::hoverFirst("D2Card"));
    add("D2", "Card", "off", [] {
        auto* card = new D2Card(true);
        card->addRow(new D2StatusLabel(false));
        card->setFixedWidth(300);
        return card;
    });
    add("D2", "Tile", "on and off", [] {
        return GalleryCatalog::row({new D2Tile("bolt"), new D2Tile("bolt", true)});
    });
    add("D2", "Tag", "on and off", [] {
        return GalleryCatalog::row({new D2Tag("beta"), new D2Tag("beta", true)});
    });
    add("D2", "Icon button", "normal", [] { return new D2IconButton("trash", true, "Удалить"); });
    add(
        "D2", "Icon button", "hovered", [] { return new D2IconButton("pencil"); },
        GalleryCatalog::hoverFirst("D2IconButton"));
    add(
        "D2", "Icon button destructive", "hovered", [] { return new D2IconButton("trash", true); },
        GalleryCatalog::hoverFirst("D2IconButton"));
    add("D2", "Config button", "normal",
        [] { return new D2ConfigButton(QStringLiteral("gearshape"), "Настроить"); });
    add(
        "D2", "Config button", "hovered", [] { return new D2ConfigButton(); },
        GalleryCatalog::hoverFirst("D2ConfigButton"));
    add("D2", "Add button", "normal", [] { return new D2AddButton("Добавить", "plus"); });
    add(
        "D2", "Add button", "hovered", [] { return new D2AddButton("Добавить", "plus"); },
        GalleryCatalog::hoverFirst("D2AddButton"));
    add("D2", "Add button", "compact", [] { return new D2AddButton("Добавить", {}, true); });
    add("D2", "Destructive button", "normal", [] { return new D2DestructiveButton("trash", "Отключить"); });
    add(
        "D2", "Destructive button", "hovered", [] { return new D2DestructiveButton("trash", "Отключить"); },
        GalleryCatalog::hoverFirst("D2DestructiveButton"));
    add("D2", "Toggle", "off and on", [] {
        return GalleryCatalog::row({new D2Toggle(false), new D2Toggle(true)});
    });
    return list;
}
