/*
 * Builds a dark card for choosing an agent and its settings, and keeps it in step with a
 * KesBrainPicker. The controls hold no choice of their own: a click calls the picker, and the
 * picker's changed signal leads to render(), which reads the state back into the rows, segments,
 * switch and start button. The widget is larger than the visible surface by shadowPad on each
 * side, to leave room for the shadow. When the content needs another size, it emits
 * fittingSizeChanged() and leaves the resizing to the receiver. The first show asks the picker to
 * refresh.
 */
#include "Features/Indicator/AgentPickerCard.h"

#include "Features/Indicator/AgentPickerControls.h"
#include "Features/Indicator/AgentPickerRow.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Services/CodingAgents/Choice/KesBrainPicker.h"
#include "Shared/Extensions/KSFont.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kCornerButton = 26;
constexpr int kCornerInset = 10;
constexpr int kCornerSpacing = 6;
// Keeps the title clear of the corner buttons. They reach 10 + 26 + 6 + 26 = 68 in from the
// surface's right edge, while the header's text ends at 16 + 62 = 78, which leaves 10 between
// them.
constexpr int kHeaderTrailing = 62;
constexpr qreal kRadius = 18;
const QColor kCornerText = QColor::fromRgbF(0.784f, 0.784f, 0.816f);

// The desktop's theme never reaches the card: its texts and controls are drawn for a dark surface.
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor::fromRgbF(0.067f, 0.067f, 0.067f));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor::fromRgbF(0.1f, 0.1f, 0.1f));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor::fromRgbF(0.2f, 0.2f, 0.2f));
    palette.setColor(QPalette::ButtonText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, QColor::fromRgbF(0.15f, 0.15f, 0.15f));
    palette.setColor(QPalette::ToolTipText, Qt::white);
    return palette;
}

// The visible card: the grey fill with a hairline inside its rounded outline. (No blur of the
// windows behind is available on this desktop; the fill stands in for the material over it.) Its
// height follows its content at its fixed width.
class CardSurface : public QWidget
{
public:
    CardSurface()
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setFixedWidth(AgentPickerCard::cardWidth);
    }

    QSize sizeHint() const override
    {
        // The wrapped labels make the height depend on the width, so it is asked for at the fixed
        // width. Before a layout is set the height is 0.
        const int height = layout() ? layout()->heightForWidth(AgentPickerCard::cardWidth) : 0;
        return {AgentPickerCard::cardWidth, height};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()), kRadius, kRadius);
        // This fill and the darkening over it, of alpha 0.6 * 0.35 = 0.21, together cover about
        // 83% of what lies behind.
        painter.fillPath(outline, QColor::fromRgbF(0.067f, 0.067f, 0.067f, 0.78f));
        // The material's own darkening over the fill.
        painter.fillPath(outline, QColor::fromRgbF(0.1f, 0.1f, 0.11f, 0.6f * 0.35f));
        painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, 0.06f), 1));
        painter.setBrush(Qt::NoBrush);
        // A pen one wide is centred on its path. Moving the path in by half keeps the whole line
        // inside the widget and on one row of pixels, and the radius shrinks by the same half to
        // follow the fill's corner.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5, kRadius - 0.5);
    }
};

// A row of the settings block with the hairline across its top edge.
class SettingsBlock : public QWidget
{
public:
    SettingsBlock() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), 1), QColor::fromRgbF(1, 1, 1, 0.08f));
    }
};

// The two segments' faint capsule track.
class SegmentTrack : public QWidget
{
public:
    SegmentTrack() { setAttribute(Qt::WA_TranslucentBackground); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(1, 1, 1, 0.08f));
        // A radius of half the height makes the ends full half circles at whatever height the
        // segments give.
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

PickerCapsuleButton* cornerButton(const QString& text, const QFont& font, const QString& tip, QWidget* parent)
{
    auto* button = new PickerCapsuleButton(font, kCornerButton, 0, 0, parent);
    button->setText(text);
    button->setFixedSize(kCornerButton, kCornerButton);
    const QColor disc = QColor::fromRgbF(1, 1, 1, 0.08f);
    // Both looks are the same, as these buttons have no chosen state to show.
    button->setLooks({disc, kCornerText}, {disc, kCornerText});
    button->setToolTip(tip);
    return button;
}

} // namespace

AgentPickerCard::AgentPickerCard(KesBrainPicker& picker, QWidget* parent) : QWidget(parent), m_picker(&picker)
{
    setObjectName(QStringLiteral("agentPickerCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Set on the card itself, so the children added below take it over instead of the desktop's
    // colours.
    setPalette(darkPalette());
    setFocusPolicy(Qt::NoFocus);

    m_surface = new CardSurface;
    m_surface->setParent(this);
    // The effect paints outside the surface's own bounds, which is why the surface sits inset in
    // this widget. The widget takes ownership of its effect.
    auto* shadow = new QGraphicsDropShadowEffect(m_surface);
    shadow->setColor(QColor::fromRgbF(0, 0, 0, 0.32f));
    // Qt's blur radius spans the whole soft edge, twice the radius the design gives.
    shadow->setBlurRadius(36);
    shadow->setOffset(0, 12);
    m_surface->setGraphicsEffect(shadow);

    auto* sections = new QVBoxLayout(m_surface);
    sections->setContentsMargins(16, 16, 16, 14);
    sections->setSpacing(12);
    sections->addWidget(buildHeader());
    sections->addWidget(buildRows());
    sections->addWidget(buildSettingsBlock());
    sections->addWidget(buildFooter());
    // Built after the sections and kept out of their layout, since they lie over the header.
    buildCornerButtons();

    connect(&picker, &KesBrainPicker::changed, this, [this] { render(true); });
    // The first state is set without animation; later changes from the picker are animated.
    render(false);
    // The starting size to compare with, so a layout request that changes nothing is not reported
    // by event().
    m_fitting = sizeHint();
}

AgentPickerCard::~AgentPickerCard() = default;

QSize AgentPickerCard::sizeHint() const
{
    const QSize card = m_surface->sizeHint();
    // The surface's size plus the shadow's room on both sides, the reverse of what resizeEvent()
    // takes off.
    return {card.width() + 2 * shadowPad, card.height() + 2 * shadowPad};
}

AgentPickerRow* AgentPickerCard::row(KesBrainKind kind) const
{
    for (AgentPickerRow* row : m_rows) {
        if (row->kind() == kind) {
            return row;
        }
    }
    // Null when the list has no row of this kind, so callers must check.
    return nullptr;
}

QWidget* AgentPickerCard::buildHeader()
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, kHeaderTrailing, 0);
    column->setSpacing(6);
    m_title =
        pickerLabel(m_picker->switching ? tr("Через что работает Kes") : tr("Через что будет работать Kes"),
                    15, QFont::DemiBold, Qt::white);
    m_title->setWordWrap(true);
    column->addWidget(m_title);

    const QString said =
        tr("Kes слушает и говорит, а думает и действует агент на вашем компьютере — на вашей подписке. ");
    const QString free = tr("Kestro за это не берёт денег.");
    // Two runs in one text, two points between its lines.
    m_subtitle = new QLabel;
    m_subtitle->setTextFormat(Qt::RichText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setFont(KSFont::ksSystem(12, QFont::Normal));
    // The translated texts are escaped because the label reads its text as HTML. The four values
    // go in with one arg() call, so a percent sign followed by a digit inside a translation is not
    // taken for a placeholder.
    m_subtitle->setText(
        QStringLiteral("<p style=\"margin:0; line-height:2px; -qt-line-height-type:line-distance;\">"
                       "<span style=\"color:%1\">%2</span><span style=\"color:%3\">%4</span></p>")
            .arg(secondary.name(), said.toHtmlEscaped(), hint.name(), free.toHtmlEscaped()));
    column->addWidget(m_subtitle);
    return header;
}

QWidget* AgentPickerCard::buildRows()
{
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const KesBrainOption& option : KesBrainOption::all()) {
        auto* row = new AgentPickerRow(option);
        // Copied for the handlers below, which run long after the loop's reference to the option
        // is gone.
        const KesBrainKind kind = option.kind;
        // The row only reports the click. Its selected look comes from render(), which compares
        // the row's kind with the picker's selection.
        connect(row, &AgentPickerRow::chosen, this, [this, kind] {
            if (m_picker) {
                m_picker->setSelection(kind);
            }
        });
        connect(row, &AgentPickerRow::signInRequested, this, [this, kind] {
            if (m_picker) {
                m_picker->login(kind);
            }
        });
        connect(row, &AgentPickerRow::installRequested, this, [this, kind] {
            if (m_picker) {
                m_picker->install(kind);
            }
        });
        m_rows.append(row);
        column->addWidget(row);
    }
    return list;
}

QWidget* AgentPickerCard::buildSettingsBlock()
{
    auto* block = new SettingsBlock;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 12, 0, 0);
    column->setSpacing(10);

    auto* modelRow = new QHBoxLayout;
    modelRow->addWidget(pickerLabel(tr("Модель"), 12, QFont::DemiBold, Qt::white), 0, Qt::AlignVCenter);
    modelRow->addStretch(1);
    auto* track = new SegmentTrack;
    auto* segments = new QHBoxLayout(track);
    segments->setContentsMargins(2, 2, 2, 2);
    segments->setSpacing(0);
    // Both segments come from one recipe, so they differ only in their title and in the value they
    // set.
    const auto segment = [](const QString& title) {
        auto* button = new PickerCapsuleButton(KSFont::ksSystem(11, QFont::DemiBold), 24, 10, 150);
        button->setText(title);
        button->setLooks({Qt::transparent, secondary}, {Qt::white, Qt::black});
        return button;
    };
    m_subscription = segment(tr("Как в подписке"));
    m_faster = segment(tr("Быстрее"));
    segments->addWidget(m_subscription);
    segments->addWidget(m_faster);
    // Each segment sets its own fixed value rather than toggling, so a click on the one already
    // chosen asks for the same value again.
    connect(m_subscription, &QAbstractButton::clicked, this, [this] {
        if (m_picker) {
            m_picker->setFast(false);
        }
    });
    connect(m_faster, &QAbstractButton::clicked, this, [this] {
        if (m_picker) {
            m_picker->setFast(true);
        }
    });
    modelRow->addWidget(track, 0, Qt::AlignVCenter);
    column->addLayout(modelRow);

    auto* memoryRow = new QHBoxLayout;
    memoryRow->setSpacing(12);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(pickerLabel(tr("Помнить разговоры"), 12, QFont::DemiBold, Qt::white));
    m_memoryNote =
        pickerLabel(tr("Память хранится на вашем компьютере в папке .md — её можно открыть в Obsidian."), 11,
                    QFont::Normal, hint);
    m_memoryNote->setWordWrap(true);
    texts->addWidget(m_memoryNote);
    memoryRow->addLayout(texts, 1);
    m_memory = new MiniSwitch;
    connect(m_memory, &QAbstractButton::clicked, this, [this] {
        if (m_picker) {
            // Flips the picker's value, not the switch's own state, so the two cannot drift apart;
            // render() then sets the switch from the picker.
            m_picker->setMemory(!m_picker->memory());
        }
    });
    memoryRow->addWidget(m_memory, 0, Qt::AlignTop);
    column->addLayout(memoryRow);
    return block;
}

QWidget* AgentPickerCard::buildFooter()
{
    auto* footer = new QWidget;
    auto* column = new QVBoxLayout(footer);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // The dot and the text share one widget, so render() can show or hide them together, and the
    // hidden line takes no space in the column.
    m_warning = new QWidget;
    auto* warningLine = new QHBoxLayout(m_warning);
    warningLine->setContentsMargins(0, 0, 0, 0);
    warningLine->setSpacing(6 - PickerDot::kHalo);
    auto* dot = new PickerDot;
    dot->setColor(IndicatorStyle::amber);
    m_warningText =
        pickerLabel(tr("Установите хотя бы один агент"), 12, QFont::DemiBold, IndicatorStyle::amber);
    warningLine->addWidget(dot, 0, Qt::AlignVCenter);
    warningLine->addWidget(m_warningText, 0, Qt::AlignVCenter);
    column->addWidget(m_warning, 0, Qt::AlignHCenter);

    m_start = new PickerCapsuleButton(KSFont::ksSystem(13, QFont::DemiBold), 34, 0, 0);
    m_start->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_start->setText(m_picker->switching ? tr("Переключить") : tr("Начать"));
    // The second look is for when the picker can start and the first for when it cannot; render()
    // switches between them.
    m_start->setLooks({QColor::fromRgbF(1, 1, 1, 0.1f), grey}, {Qt::white, Qt::black});
    connect(m_start, &QAbstractButton::clicked, this, [this] {
        if (m_picker) {
            m_picker->start();
        }
    });
    column->addWidget(m_start);

    m_footerHint = pickerLabel(tr("Изменить можно в Настройках → Kes"), 11, QFont::Normal, hint);
    m_footerHint->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_footerHint);
    return footer;
}

void AgentPickerCard::buildCornerButtons()
{
    // Children of the surface rather than of the card, so their positions are counted from the
    // visible edge and not from the shadow's.
    m_help = cornerButton(QStringLiteral("?"), KSFont::ksSystem(13, QFont::DemiBold),
                          tr("Как это работает и как подключить — инструкция на сайте"), m_surface);
    m_close = cornerButton(QStringLiteral("×"), KSFont::ksSystem(14, QFont::Normal),
                           tr("Закрыть — не включать агента"), m_surface);
    connect(m_help, &QAbstractButton::clicked, this, [this] {
        if (m_picker) {
            m_picker->openHelp();
        }
    });
    connect(m_close, &QAbstractButton::clicked, this, [this] {
        if (m_picker) {
            m_picker->close();
        }
    });
}

void AgentPickerCard::placeCornerButtons()
{
    // Measured from the right edge: on a surface 400 wide, right is 390, the close button goes to
    // x = 390 - 26 = 364 and the help button to 390 - 52 - 6 = 332.
    const int right = m_surface->width() - kCornerInset;
    m_close->move(right - kCornerButton, kCornerInset);
    m_help->move(right - 2 * kCornerButton - kCornerSpacing, kCornerInset);
    // The header lies under the same corner, so the buttons are raised to stay visible and
    // clickable.
    m_help->raise();
    m_close->raise();
}

bool AgentPickerCard::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    // Sent when the content's size hints change, for example as the warning line appears or goes.
    if (event->type() == QEvent::LayoutRequest) {
        const QSize fitting = sizeHint();
        if (fitting != m_fitting) {
            // Stored before the signal, so if a receiver resizes the card and another request
            // follows, the same size is not announced twice.
            m_fitting = fitting;
            emit fittingSizeChanged(fitting);
        }
    }
    return handled;
}

void AgentPickerCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The width is fixed and only the height follows the card. A card shorter than its two pads
    // gets a surface of height 0, not a negative one.
    m_surface->setGeometry(shadowPad, shadowPad, cardWidth, std::max(0, height() - 2 * shadowPad));
    placeCornerButtons();
}

void AgentPickerCard::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Refreshes on the first show only; hiding and showing the card again does not repeat it.
    // Without a picker the show is not counted.
    if (m_refreshes > 0 || !m_picker) {
        return;
    }
    ++m_refreshes;
    m_picker->refresh();
}

void AgentPickerCard::render(bool animated)
{
    // The picker may be gone by now, so the widgets keep what they last showed.
    if (!m_picker) {
        return;
    }
    const KesBrainPicker& picker = *m_picker;
    for (AgentPickerRow* row : m_rows) {
        const KesBrainKind kind = row->kind();
        // Each row gets its full state every time, so a row that loses the selection is updated in
        // the same pass as the one that gains it.
        row->render({picker.status(kind), picker.selection() == kind, picker.loginWaiting() == kind,
                     picker.problem(kind)},
                    animated);
    }
    // The two segments are set from opposite values, so exactly one of them is on.
    m_subscription->setOn(!picker.fast(), animated);
    m_faster->setOn(picker.fast(), animated);
    m_memory->setOn(picker.memory(), animated);
    // Waits until the checks are over: while they run, no agent being ready yet does not mean that
    // none is installed.
    m_warning->setVisible(!picker.anyReady() && !picker.stillChecking());
    // The look, the enabled state and the cursor all follow canStart(). The look changes without
    // animation even when the rest is animated, so it never lags behind whether the button takes a
    // click.
    m_start->setOn(picker.canStart(), false);
    m_start->setEnabled(picker.canStart());
    m_start->setCursor(picker.canStart() ? Qt::PointingHandCursor : Qt::ArrowCursor);
}
