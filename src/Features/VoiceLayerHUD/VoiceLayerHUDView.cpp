/*
 * Builds a fixed set of widgets once and then refreshes them piecemeal: each model signal is wired
 * to the one draw method that re-reads the values it concerns. Signals carry nothing the draw
 * methods use, so the model stays the single source of what is shown. The header, level and texts
 * are updated in place, while the turns are thrown away and rebuilt. Button clicks go out through
 * the two stored callbacks, and the view changes only when the model announces a result.
 */
#include "Features/VoiceLayerHUD/VoiceLayerHUDView.h"

#include "Features/VoiceLayerHUD/ContextSection.h"
#include "Features/VoiceLayerHUD/HudStyle.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kViewPadding = 12;
constexpr int kViewSpacing = 8;
constexpr int kDotSize = 10;
constexpr int kLevelWidth = 90;
constexpr int kLevelSteps = 1000;
constexpr int kTurnSpacing = 8;
constexpr int kTurnLineSpacing = 2;

// The phase dot: a filled circle of the phase's colour.
class PhaseDot : public QWidget
{
public:
    explicit PhaseDot(QWidget* parent) : QWidget(parent) { setFixedSize(kDotSize, kDotSize); }

    void setColour(const QColor& colour)
    {
        m_colour = colour;
        // Storing the colour paints nothing by itself; this schedules the repaint that reads it.
        update();
    }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(rect());
    }

private:
    QColor m_colour;
};

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

QScrollArea* scrolling(QWidget* content, QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // The content follows the viewport's width. With the horizontal bar off, this is what makes
    // long labels wrap instead of running out of reach.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(content);
    return area;
}

} // namespace

VoiceLayerHUDView::VoiceLayerHUDView(VoiceLayerModel& model, ContextEngine& engine, Actions actions,
                                     QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kViewPadding, kViewPadding, kViewPadding, kViewPadding);
    layout->setSpacing(kViewSpacing);

    auto* header = new QHBoxLayout;
    auto* dot = new PhaseDot(this);
    dot->setObjectName(QStringLiteral("phaseDot"));
    m_dot = dot;
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("phaseCaption"));
    m_caption->setFont(HudStyle::headline());
    m_level = new QProgressBar(this);
    m_level->setObjectName(QStringLiteral("level"));
    m_level->setRange(0, kLevelSteps);
    m_level->setTextVisible(false);
    m_level->setFixedWidth(kLevelWidth);
    m_listen = new QPushButton(this);
    m_listen->setObjectName(QStringLiteral("listen"));
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("toggle"));
    HudStyle::makeSmall(*m_listen);
    HudStyle::makeSmall(*m_toggle);
    header->addWidget(m_dot);
    header->addWidget(m_caption);
    header->addStretch();
    header->addWidget(m_level);
    header->addWidget(m_listen);
    header->addWidget(m_toggle);
    layout->addLayout(header);

    m_partial = new QLabel(this);
    m_partial->setObjectName(QStringLiteral("partial"));
    m_partial->setFont(HudStyle::callout());
    m_partial->setWordWrap(true);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setFont(HudStyle::caption());
    m_error->setWordWrap(true);
    HudStyle::setTextColour(*m_error, HudStyle::red());
    HudStyle::setTextColour(*m_partial, HudStyle::secondary(*this));
    layout->addWidget(m_partial);
    layout->addWidget(m_error);
    layout->addWidget(divider(this));

    auto* inspector = scrolling(new ContextSection(engine), this);
    inspector->setObjectName(QStringLiteral("inspector"));
    inspector->setMinimumHeight(kInspectorMinimumHeight);
    // Equal stretch factors share the spare height between the inspector and the turns, while the
    // inspector's minimum height keeps it from being squeezed.
    layout->addWidget(inspector, 1);
    layout->addWidget(divider(this));

    // Has no parent yet: scrolling() passes it to the scroll area, which takes ownership. Its
    // layout is set before that, as QScrollArea::setWidget() requires.
    m_turns = new QWidget;
    m_turnsLayout = new QVBoxLayout(m_turns);
    m_turnsLayout->setContentsMargins(0, 0, 0, 0);
    m_turnsLayout->setSpacing(kTurnSpacing);
    // The trailing stretch takes up unused height, so a short conversation sits at the top instead
    // of spreading out.
    m_turnsLayout->addStretch();
    auto* turns = scrolling(m_turns, this);
    turns->setObjectName(QStringLiteral("turns"));
    layout->addWidget(turns, 1);

    connect(m_listen, &QPushButton::clicked, this, [this] {
        // Calling an empty std::function throws, so a button whose action was not supplied does
        // nothing.
        if (m_actions.resumeListening) {
            m_actions.resumeListening();
        }
    });
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        if (m_actions.toggle) {
            m_actions.toggle();
        }
    });
    connect(&m_model, &VoiceLayerModel::phaseChanged, this, &VoiceLayerHUDView::drawHeader);
    connect(&m_model, &VoiceLayerModel::levelChanged, this, &VoiceLayerHUDView::drawLevel);
    connect(&m_model, &VoiceLayerModel::partialChanged, this, &VoiceLayerHUDView::drawTexts);
    connect(&m_model, &VoiceLayerModel::lastErrorChanged, this, &VoiceLayerHUDView::drawTexts);
    connect(&m_model, &VoiceLayerModel::turnsChanged, this, &VoiceLayerHUDView::drawTurns);
    // The connections report only later changes; these calls show the state the model already has.
    drawHeader();
    drawLevel();
    drawTexts();
    drawTurns();
}

QColor VoiceLayerHUDView::colour(VoiceLayerPhase phase)
{
    switch (phase) {
    case VoiceLayerPhase::off:
        return QColor(0x8E, 0x8E, 0x93);
    case VoiceLayerPhase::connecting:
        return QColor(0xFF, 0xCC, 0x00);
    case VoiceLayerPhase::listening:
        return QColor(0x34, 0xC7, 0x59);
    case VoiceLayerPhase::thinking:
        return QColor(0xFF, 0x95, 0x00);
    case VoiceLayerPhase::speaking:
        return QColor(0x00, 0x7A, 0xFF);
    case VoiceLayerPhase::standby:
        return QColor(0xAF, 0x52, 0xDE);
    }
    // Reached only by a value outside the enumerators, and yields an invalid QColor. There is no
    // default case, so compilers can warn when a new phase is left without a colour.
    return {};
}

QString VoiceLayerHUDView::latencyText(double seconds)
{
    // asprintf ignores the locale, which keeps the point; 1.234 gives 1.23.
    return QString::asprintf("ответ через %.2f с", seconds);
}

void VoiceLayerHUDView::changeEvent(QEvent* event)
{
    // Only the header and the turns hold translated words set here. The partial transcript and the
    // error are shown as the model gives them, and the level has no text.
    if (event->type() == QEvent::LanguageChange) {
        drawHeader();
        drawTurns();
    }
    QWidget::changeEvent(event);
}

void VoiceLayerHUDView::drawHeader()
{
    const VoiceLayerPhase phase = m_model.phase();
    // The cast holds because the constructor puts a PhaseDot in m_dot and nothing reassigns it.
    // The member is a plain QWidget since PhaseDot is local to this file.
    static_cast<PhaseDot*>(m_dot)->setColour(colour(phase));
    m_caption->setText(VoiceLayerPhases::caption(phase));
    m_listen->setText(tr("Слушать"));
    // Hiding the button gives its place in the row back to the stretch, so it takes no room
    // outside standby.
    m_listen->setVisible(phase == VoiceLayerPhase::standby);
    m_toggle->setText(m_model.isActive() ? tr("Стоп") : tr("Начать"));
}

void VoiceLayerHUDView::drawLevel()
{
    // QProgressBar ignores a value outside its range and would keep the previous one, so the level
    // is clamped first: 1.3 shows as 1000, and 0.4567 becomes 456 because the conversion
    // truncates.
    const double level = std::clamp(double(m_model.level()), 0.0, 1.0);
    m_level->setValue(int(level * kLevelSteps));
}

void VoiceLayerHUDView::drawTexts()
{
    const QString partial = m_model.partial();
    m_partial->setText(partial);
    m_partial->setVisible(!partial.isEmpty());
    const std::optional<QString> error = m_model.lastError();
    m_error->setText(error.value_or(QString()));
    // Visibility follows the presence of an error, not its text, so an error with an empty message
    // still shows its label; the partial transcript is hidden when empty.
    m_error->setVisible(error.has_value());
}

void VoiceLayerHUDView::drawTurns()
{
    // Deleting the old list also removes it from the layout and destroys its labels. On the first
    // call the pointer is null and delete does nothing. m_turnList is replaced straight after, so
    // it is not left dangling.
    delete m_turnList;
    auto* list = new QWidget(m_turns);
    m_turnList = list;
    list->setObjectName(QStringLiteral("turnList"));
    auto* layout = new QVBoxLayout(list);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kTurnSpacing);
    const QList<VoiceLayerTurn> turns = m_model.turns();
    // Walks the model's list backwards: turns stored as A, B, C are laid out as C, B, A.
    for (auto it = turns.crbegin(); it != turns.crend(); ++it) {
        auto* entry = new QWidget(list);
        auto* lines = new QVBoxLayout(entry);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(kTurnLineSpacing);
        auto* user = new QLabel(tr("Вы: %1").arg(it->user), entry);
        user->setFont(HudStyle::callout());
        auto* answer = new QLabel(tr("Kestro: %1").arg(it->assistant), entry);
        answer->setFont(HudStyle::callout());
        HudStyle::setTextColour(*answer, HudStyle::secondary(*this));
        auto* latency = new QLabel(latencyText(it->latency), entry);
        latency->setFont(HudStyle::caption2());
        HudStyle::setTextColour(*latency, HudStyle::tertiary(*this));
        for (QLabel* label : {user, answer, latency}) {
            label->setWordWrap(true);
            lines->addWidget(label);
        }
        layout->addWidget(entry);
    }
    // Index 0 places the list above the stretch added in the constructor; appending it would put
    // it below and push it to the bottom.
    m_turnsLayout->insertWidget(0, list);
}
