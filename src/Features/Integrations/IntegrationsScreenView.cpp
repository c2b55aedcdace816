#include "Features/Integrations/IntegrationsScreenView.h"

#include "Features/Integrations/IntegrationCard.h"
#include "Features/Integrations/IntegrationConfigSheet.h"
#include "Features/Integrations/IntegrationsErrorCard.h"
#include "Features/Integrations/IntegrationsViewModel.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Components/D2Card.h"
#include "Shared/Components/D2ContentWidth.h"
#include "Shared/Components/D2Layout.h"
#include "Shared/Components/D2PageBackground.h"
#include "Shared/Components/ScreenHero.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSSheetPanel.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"
#include "Shared/Styles/DSIcon.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel* pageText(const QString& value, const QFont& font, const QColor& color)
{
    auto* label = new QLabel(value);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QWidget* loadingCard()
{
    auto* card = new D2Card;
    auto* line = new QWidget;
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(new ActivitySpinner(16));
    layout->addWidget(pageText(QObject::tr("Загрузка..."), KSFont::ksBody(), KSColors::ksInk3()), 1);
    card->addRow(line);
    return card;
}

QWidget* emptyCard()
{
    auto* card = new D2Card;
    auto* stack = new QWidget;
    auto* layout = new QVBoxLayout(stack);
    layout->setContentsMargins(0, 16, 0, 16);
    layout->setSpacing(8);
    auto* symbol = new QLabel;
    symbol->setPixmap(DSIcon::pixmap(QStringLiteral("square.grid.2x2"), KSFont::ksTitle().pointSizeF(),
                                     KSColors::ksBrand(), symbol->devicePixelRatioF(), QFont::Bold));
    layout->addWidget(symbol, 0, Qt::AlignHCenter);
    auto* title =
        pageText(QObject::tr("Нет доступных интеграций"), KSFont::ksCalloutStrong(), KSColors::ksInk());
    title->setAlignment(Qt::AlignHCenter);
    layout->addWidget(title);
    auto* hint = pageText(QObject::tr("Интеграции появятся здесь, когда будут доступны в продукте"),
                          KSFont::ksBody(), KSColors::ksInk3());
    hint->setAlignment(Qt::AlignHCenter);
    layout->addWidget(hint);
    card->addRow(stack);
    return card;
}

} // namespace

IntegrationsScreenView::IntegrationsScreenView(IntegrationsViewModel& vm, QWidget* parent)
    : QWidget(parent), m_vm(&vm)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setWidget(new D2ContentWidth(buildColumn()));
    scroll->widget()->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new D2PageBackground(scroll));

    m_sheetPresenter =
        new DSSheetPresenter(this, IntegrationConfigSheet::kSize.width(),
                             IntegrationConfigSheet::kSize.height(), [this] { return buildSheet(); });
    connect(m_sheetPresenter, &DSSheetPresenter::dismissed, this, [this] { m_configSheet.reset(); });

    connect(&vm, &IntegrationsViewModel::isLoadingChanged, this, &IntegrationsScreenView::render);
    connect(&vm, &IntegrationsViewModel::rowsChanged, this, &IntegrationsScreenView::render);
    connect(&vm, &IntegrationsViewModel::errorMessageChanged, this, &IntegrationsScreenView::render);
    render();
}

IntegrationsScreenView::~IntegrationsScreenView() = default;

QWidget* IntegrationsScreenView::buildColumn()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(34, 30, 34, 42);
    layout->setSpacing(0);
    layout->addWidget(new ScreenHero(
        QStringLiteral("sparkles"), tr("Интеграции"), tr("Приложения"),
        tr("Kestro отправляет распознанный текст прямо в ваши приложения — голосом, без переключения окон."),
        tr("голосом", "the highlighted word of the lead text")));
    m_stateHolder = new QVBoxLayout;
    m_stateHolder->setContentsMargins(0, 26, 0, 0);
    layout->addLayout(m_stateHolder);
    m_errorHolder = new QVBoxLayout;
    m_errorHolder->setContentsMargins(0, 16, 0, 0);
    layout->addLayout(m_errorHolder);
    layout->addStretch(1);
    return column;
}

void IntegrationsScreenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_vm) {
        m_vm->loadIfNeeded();
    }
}

QList<QWidget*> IntegrationsScreenView::cards() const
{
    QList<QWidget*> cards;
    if (m_state != State::grid || !m_stateBlock) {
        return cards;
    }
    for (IntegrationCard* card : m_stateBlock->findChildren<IntegrationCard*>()) {
        cards.append(card);
    }
    return cards;
}

IntegrationConfigSheet* IntegrationsScreenView::configSheet() const
{
    if (!m_sheetPresenter->isPresented() || !m_sheetPresenter->panel()) {
        return nullptr;
    }
    return qobject_cast<IntegrationConfigSheet*>(m_sheetPresenter->panel()->content());
}

void IntegrationsScreenView::render()
{
    if (!m_vm) {
        return;
    }
    // Old blocks leave on a later turn: the click that led here may still be inside one of them.
    if (m_stateBlock) {
        m_stateBlock->hide();
        m_stateBlock->deleteLater();
    }
    m_stateBlock = buildStateBlock();
    m_stateHolder->addWidget(m_stateBlock);

    if (m_errorCard) {
        m_errorCard->hide();
        m_errorCard->deleteLater();
        m_errorCard = nullptr;
    }
    if (const std::optional<QString> message = m_vm->errorMessage()) {
        m_errorCard = new IntegrationsErrorCard(*message);
        connect(m_errorCard, &IntegrationsErrorCard::retryRequested, this, &IntegrationsScreenView::retry);
        m_errorHolder->addWidget(m_errorCard);
    }
}

QWidget* IntegrationsScreenView::buildStateBlock()
{
    if (m_vm->isLoading()) {
        m_state = State::loading;
        return loadingCard();
    }
    if (m_vm->rows().isEmpty()) {
        m_state = State::empty;
        return emptyCard();
    }
    m_state = State::grid;
    return buildGrid();
}

QWidget* IntegrationsScreenView::buildGrid()
{
    auto* grid = new QWidget;
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setVerticalSpacing(D2Layout::d2GridSpacing);
    D2Layout::applyD2GridColumns(layout);
    int index = 0;
    // Cards of one row that differ in height stand centred against each other.
    for (const IntegrationRow& row : m_vm->rows()) {
        auto* card = new IntegrationCard(row, grid);
        const QString name = row.name;
        connect(card, &IntegrationCard::configureRequested, this, [this, row] { configure(row); });
        connect(card, &IntegrationCard::toggleRequested, this,
                [this, name](bool enabled) { switchIntegration(enabled, name); });
        layout->addWidget(card, index / D2Layout::d2GridColumnCount, index % D2Layout::d2GridColumnCount,
                          Qt::AlignVCenter);
        ++index;
    }
    return grid;
}

void IntegrationsScreenView::configure(const IntegrationRow& row)
{
    m_configSheet = ConfigSheetState{row.name, row.displayName, row.configSchema, row.config};
    m_sheetPresenter->setPresented(true);
}

QWidget* IntegrationsScreenView::buildSheet()
{
    const ConfigSheetState state = m_configSheet.value_or(ConfigSheetState{});
    auto* sheet = new IntegrationConfigSheet(state.displayName, state.configSchema, state.config);
    const QString name = state.name;
    connect(sheet, &IntegrationConfigSheet::saveRequested, this,
            [this, name](const QJsonObject& config) { saveConfig(name, config); });
    connect(sheet, &IntegrationConfigSheet::dismissRequested, this,
            [this] { m_sheetPresenter->setPresented(false); });
    return sheet;
}

void IntegrationsScreenView::switchIntegration(bool enabled, const QString& name)
{
    if (m_vm) {
        m_vm->setEnabled(enabled, name);
    }
}

void IntegrationsScreenView::saveConfig(const QString& name, const QJsonObject& config)
{
    if (m_vm) {
        m_vm->updateConfig(name, config);
    }
}

void IntegrationsScreenView::retry()
{
    if (m_vm) {
        m_vm->load();
    }
}
