/*
 * Lays out a scrolling page of design-system controls and keeps the state behind them in its own
 * members. Changes to tabs, switches and command rows arrive as signals and are stored there. The
 * recording indicator appears in two controls, one on the page and one in the settings sheet, and
 * setIndicator updates both. The sheet's content comes from settingsPanel through
 * DSSheetPresenter, so the pointers into it are set only while the sheet is in use.
 */
#include "PreviewSupport/Playground/DSComponentsPlayground.h"

#include "PreviewSupport/Playground/PlaygroundCommandRow.h"
#include "Shared/Styles/Controls/DSBadge.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSCountUp.h"
#include "Shared/Styles/Controls/DSFormRow.h"
#include "Shared/Styles/Controls/DSFormSection.h"
#include "Shared/Styles/Controls/DSMetricCard.h"
#include "Shared/Styles/Controls/DSScreenHeader.h"
#include "Shared/Styles/Controls/DSScreenScaffold.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/Controls/DSSheetHeader.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/Controls/DSSwitch.h"
#include "Shared/Styles/Controls/DSTag.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSNumberFormat.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Indicator = DSComponentsPlayground::Indicator;

// Serves both the page's control and the sheet's. Each option holds the enum as an int in a
// QVariant, the same form that setIndicator passes to setSelection and that the handlers read back
// with toInt.
QList<DSSegmented::Option> indicatorOptions()
{
    return {{QVariant::fromValue(int(Indicator::all)), QStringLiteral("Везде")},
            {QVariant::fromValue(int(Indicator::apps)), QStringLiteral("В приложениях")},
            {QVariant::fromValue(int(Indicator::off)), QStringLiteral("Выключен")}};
}

// The layout is returned without a parent. The caller must hand it over with setLayout or
// addLayout, which gives it an owner.
QHBoxLayout* componentsRow(int spacing)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(spacing);
    return row;
}

} // namespace

DSComponentsPlayground::DSComponentsPlayground(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("DSComponentsPlayground"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // sections() runs as part of this call and creates m_indicatorControl. setIndicator uses that
    // pointer without a null check, so the page has to be built here, before anyone can call it.
    auto* scaffold = new DSScreenScaffold(header(), sections(), this);
    // Stops the viewport from painting its own background over the fill from paintEvent.
    scaffold->scrollArea()->viewport()->setAutoFillBackground(false);
    layout->addWidget(scaffold);
    m_sheet = new DSSheetPresenter(this, kSheetWidth, kSheetHeight, [this] { return settingsPanel(); });
    connect(m_sheet, &DSSheetPresenter::presentedChanged, this, [this](bool presented) {
        // The next presentation brings new controls, so the pointers into the old panel are
        // dropped on closing. Null is also what setIndicator and setSettingsTab test to see that
        // there is no sheet control to update.
        if (!presented) {
            m_sheetTabs = nullptr;
            m_sheetIndicator = nullptr;
        }
    });
}

bool DSComponentsPlayground::isSettingsOpen() const
{
    return m_sheet->isPresented();
}

// The one path for an indicator change, whether it comes from code, from the page's control or
// from the sheet's. Choosing `off` in the sheet emits selectionChanged, lands here, and so moves
// the page's control as well. The stored value is also what settingsPanel starts from.
void DSComponentsPlayground::setIndicator(Indicator indicator)
{
    m_indicator = indicator;
    const QVariant value = QVariant::fromValue(int(indicator));
    m_indicatorControl->setSelection(value);
    if (m_sheetIndicator) {
        m_sheetIndicator->setSelection(value);
    }
}

void DSComponentsPlayground::setSettingsOpen(bool open)
{
    m_sheet->setPresented(open);
}

// With the sheet closed only the member changes, and the next panel starts from it:
// setSettingsTab(2) followed by opening the sheet shows the third tab.
void DSComponentsPlayground::setSettingsTab(int tab)
{
    m_settingsTab = tab;
    if (m_sheetTabs) {
        m_sheetTabs->setSelection(tab);
    }
}

void DSComponentsPlayground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The colour is asked for at each paint and not stored, so a repaint uses whatever dsContent
    // returns at that moment.
    painter.fillRect(rect(), DSColors::dsContent());
}

QWidget* DSComponentsPlayground::header()
{
    auto* add = new DSButton(QStringLiteral("Добавить"), DSPrimaryButtonStyle{}, QStringLiteral("plus"));
    return new DSScreenHeader(
        QStringLiteral("sparkle"), QStringLiteral("Ваши команды"), QStringLiteral("Мой стиль"),
        QStringLiteral("Команда — это правило обработки надиктованного текста: переписать "
                       "грамотно, оформить письмом, сократить."),
        false, add);
}

QWidget* DSComponentsPlayground::sections()
{
    // Has no parent yet, because it is returned to the constructor, which passes it to the
    // scaffold.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(28);

    // The last part of each tab is an optional number: absent for these three, 2 for both of the
    // support tabs further down.
    m_styleTabs = new DSUnderlineTabs({{int(StyleTab::commands), QStringLiteral("Команды"), std::nullopt},
                                       {int(StyleTab::dict), QStringLiteral("Словарь"), std::nullopt},
                                       {int(StyleTab::apps), QStringLiteral("Приложения"), std::nullopt}},
                                      int(m_styleTab), 13.5, 26, content);
    // Stores the choice and then sets it back on the control, so the member and the shown
    // selection stay equal. Only the member changes besides the control; the sections below are
    // the same for every tab.
    connect(m_styleTabs, &DSUnderlineTabs::selectionChanged, this, [this](const QVariant& value) {
        m_styleTab = StyleTab(value.toInt());
        m_styleTabs->setSelection(value);
    });
    column->addWidget(m_styleTabs);
    column->addWidget(commandRowsSection(content));

    m_supportTabs = new DSUnderlineTabs({{int(SupportTab::open), QStringLiteral("Открытые"), 2},
                                         {int(SupportTab::closed), QStringLiteral("Закрытые"), 2}},
                                        int(m_supportTab), 13.5, 26, content);
    connect(m_supportTabs, &DSUnderlineTabs::selectionChanged, this, [this](const QVariant& value) {
        m_supportTab = SupportTab(value.toInt());
        m_supportTabs->setSelection(value);
    });
    column->addWidget(m_supportTabs);

    auto* metrics = componentsRow(14);
    // The number goes in together with its formatter, so the text for any value the counter shows
    // comes from DSNumberFormat::grouped. The plain QWidget after it is an empty filler for the
    // card's next argument.
    auto* card =
        new DSMetricCard(QStringLiteral("Слов в этом месяце"),
                         new DSCountUp(4190, [](double value) { return DSNumberFormat::grouped(value); }),
                         new QWidget, content);
    metrics->addWidget(card, 0, Qt::AlignVCenter);
    metrics->addStretch(1);
    column->addLayout(metrics);

    column->addWidget(badgesSection(content));
    column->addWidget(controlsSection(content));
    column->addWidget(formSection(content));
    // Takes up spare height, so the sections stay together at the top when the page is taller than
    // they are.
    column->addStretch(1);
    return content;
}

QWidget* DSComponentsPlayground::commandRowsSection(QWidget* parent)
{
    struct Sample
    {
        QString title;
        QString tag;
        QString description;
        QString icon;
    };
    const Sample samples[] = {
        {QStringLiteral("Сформулируй грамотно"), QStringLiteral("AI"),
         QStringLiteral("Расставь знаки препинания, убери слова-паразиты"), QStringLiteral("sparkles")},
        {QStringLiteral("Сделай Email"), QStringLiteral("письмо"),
         QStringLiteral("Сформируй из текста письмо с приветствием и подписью"), QStringLiteral("envelope")},
    };
    auto* rows = new QWidget(parent);
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The index ties a sample to its flag in m_commandsOn and, as rows are appended in order, to
    // its place in m_commandRows. A third sample would read m_commandsOn[2], so that member must
    // have an entry for each sample.
    for (int index = 0; index < int(std::size(samples)); ++index) {
        const Sample& sample = samples[index];
        auto* row = new PlaygroundCommandRow(sample.title, sample.tag, sample.description, sample.icon,
                                             m_commandsOn[index], rows);
        // The index is captured by value because a toggle arrives long after the loop has ended,
        // when a reference to the loop variable would dangle.
        connect(row, &PlaygroundCommandRow::toggled, this,
                [this, index](bool on) { m_commandsOn[index] = on; });
        m_commandRows.append(row);
        column->addWidget(row);
    }
    return rows;
}

QWidget* DSComponentsPlayground::badgesSection(QWidget* parent)
{
    auto* badges = new QWidget(parent);
    auto* row = componentsRow(8);
    badges->setLayout(row);
    row->addWidget(new DSBadge(QStringLiteral("0m 42s"), DSBadgeTone::brand, QStringLiteral("mic"), badges));
    row->addWidget(new DSBadge(QStringLiteral("Ждёт вашего ответа"), DSBadgeTone::brand, {}, badges));
    row->addWidget(new DSBadge(QStringLiteral("В работе"), DSBadgeTone::warning, {}, badges));
    row->addWidget(new DSBadge(QStringLiteral("Решён"), DSBadgeTone::success, {}, badges));
    row->addWidget(new DSTag(QStringLiteral("термин"), badges));
    row->addWidget(new DSTag(QStringLiteral("сниппет"), badges));
    // The stretch takes the leftover width, so the badges are not spread across the row.
    row->addStretch(1);
    return badges;
}

QWidget* DSComponentsPlayground::controlsSection(QWidget* parent)
{
    auto* controls = new QWidget(parent);
    auto* row = componentsRow(12);
    controls->setLayout(row);
    m_indicatorControl = new DSSegmented(indicatorOptions(), int(m_indicator), controls);
    // Goes through setIndicator instead of writing the member directly, so the sheet's control is
    // updated too when there is one.
    connect(m_indicatorControl, &DSSegmented::selectionChanged, this,
            [this](const QVariant& value) { setIndicator(Indicator(value.toInt())); });
    row->addWidget(m_indicatorControl, 0, Qt::AlignVCenter);
    row->addWidget(new DSButton(QStringLiteral("Изменить"), DSSecondaryButtonStyle{}, {}, controls), 0,
                   Qt::AlignVCenter);
    row->addWidget(new DSButton(QStringLiteral("Проверить"), DSSecondaryButtonStyle{true}, {}, controls), 0,
                   Qt::AlignVCenter);
    row->addWidget(new DSButton(QStringLiteral("Вопрос решён"), DSTextButtonStyle{}, {}, controls), 0,
                   Qt::AlignVCenter);
    row->addWidget(
        new DSButton(QStringLiteral("Отправить"), DSPrimaryButtonStyle{DSButtonSize::compact}, {}, controls),
        0, Qt::AlignVCenter);
    auto* open = new DSButton(QStringLiteral("Открыть лист"), DSPrimaryButtonStyle{DSButtonSize::compact}, {},
                              controls);
    connect(open, &QAbstractButton::clicked, this, [this] { setSettingsOpen(true); });
    m_openSheetButton = open;
    row->addWidget(open, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return controls;
}

// Both switches start from their members and write back to them on each toggle. Nothing else is
// touched, so switching them changes neither the system's login items nor its taskbar.
QWidget* DSComponentsPlayground::formSection(QWidget* parent)
{
    auto* launch = new DSSwitch(m_launchAtLogin);
    auto* dock = new DSSwitch(m_showInDock);
    connect(launch, &QAbstractButton::toggled, this, [this](bool on) { m_launchAtLogin = on; });
    connect(dock, &QAbstractButton::toggled, this, [this](bool on) { m_showInDock = on; });
    // Launch comes first and dock second, the same order as the form rows, and code that picks a
    // switch by position depends on it.
    m_formSwitches = {launch, dock};
    return new DSFormSection(
        QStringLiteral("Система"),
        {new DSFormRow(QStringLiteral("Запуск при входе в систему"),
                       QStringLiteral("Kestro откроется автоматически после входа в систему"), launch),
         new DSFormRow(QStringLiteral("Показывать в панели задач"),
                       QStringLiteral("Если выключено — Kestro живёт только в области уведомлений"), dock)},
        parent);
}

// Built anew at every presentation, from the page's current tab and indicator.
QWidget* DSComponentsPlayground::settingsPanel()
{
    auto* panel = new QWidget;
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Kept in a member so that setSettingsTab can reach it, and created before the header, which
    // takes it as an argument. The values 0 to 2 are the same plain numbers that setSettingsTab
    // accepts.
    m_sheetTabs = new DSUnderlineTabs({{0, QStringLiteral("Основные"), std::nullopt},
                                       {1, QStringLiteral("Разрешения"), std::nullopt},
                                       {2, QStringLiteral("Обновления"), std::nullopt}},
                                      m_settingsTab, 13, 24);
    // The choice outlives the panel: setSettingsTab stores it in m_settingsTab, and the next panel
    // opens on the same tab.
    connect(m_sheetTabs, &DSUnderlineTabs::selectionChanged, this,
            [this](const QVariant& value) { setSettingsTab(value.toInt()); });
    auto* header = new DSSheetHeader(QStringLiteral("Настройки"), m_sheetTabs, panel);
    // The header only asks to be closed. The request goes through the presenter, whose
    // presentedChanged signal then clears the pointers to this panel's controls.
    connect(header, &DSSheetHeader::closeRequested, this, [this] { setSettingsOpen(false); });
    column->addWidget(header);

    // Starts from the page's current value and reports back through setIndicator, so a choice made
    // here moves the page's control at once.
    m_sheetIndicator = new DSSegmented(indicatorOptions(), int(m_indicator));
    connect(m_sheetIndicator, &DSSegmented::selectionChanged, this,
            [this](const QVariant& value) { setIndicator(Indicator(value.toInt())); });
    auto* section = new DSFormSection(
        QStringLiteral("Индикатор записи"),
        {new DSFormRow(QStringLiteral("Показывать индикатор"),
                       QStringLiteral("Плашка поверх окон, пока идёт запись"), m_sheetIndicator)});
    auto* body = new QWidget;
    auto* inset = new QVBoxLayout(body);
    inset->setContentsMargins(26, 22, 26, 22);
    inset->addWidget(section);
    inset->addStretch(1);
    auto* scroll = new QScrollArea(panel);
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the scroll area resize the body to the viewport's width; otherwise the body would keep
    // its own size and the form would not follow the sheet.
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    body->setAutoFillBackground(false);
    scroll->setWidget(body);
    // The stretch factor gives the scroll area all the height below the header, so the header
    // stays in place while the body scrolls.
    column->addWidget(scroll, 1);
    return panel;
}
