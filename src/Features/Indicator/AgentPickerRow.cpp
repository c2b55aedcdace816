/*
 * Lays out one agent's row and turns a State into what it shows. The constructor builds the parts
 * once, and render() then switches their visibility, texts and colours, so a change of status
 * creates no widgets. Selection runs through one PickerFade that both the row's background and its
 * badge read. Clicks go out as signals, chosen() from the row itself and the sign-in and install
 * requests from its buttons; none of them changes the row's state, which comes in through
 * render().
 */
#include "Features/Indicator/AgentPickerRow.h"

#include "Features/Indicator/AgentPickerCard.h"
#include "Features/Indicator/AgentPickerControls.h"
#include "Models/Indicator/IndicatorStyle.h"
#include "Shared/Extensions/KSFont.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSelectFadeMs = 150;
constexpr qreal kUnsupportedOpacity = 0.42;

void setTextColor(QLabel& label, const QColor& color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, color);
    label.setPalette(palette);
}

} // namespace

// The fade is created in the initialiser list because the badge below takes a reference to it. The
// row, as its parent, deletes it.
AgentPickerRow::AgentPickerRow(const KesBrainOption& option, QWidget* parent)
    : QWidget(parent), m_kind(option.kind), m_selected(new PickerFade(*this, kSelectFadeMs))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setObjectName(QStringLiteral("agentRow.") + KesBrainKinds::rawValue(option.kind));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(10);

    m_badge = new PickerBadge(option.letter, *m_selected);
    row->addWidget(m_badge, 0, Qt::AlignVCenter);

    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    m_name = pickerLabel(option.name, 13, QFont::DemiBold, Qt::white);
    // Kept apart from the label, since render() may show a problem text in its place and must be
    // able to bring the description back.
    m_description = option.subtitle;
    m_subtitle = pickerLabel(option.subtitle, 11, QFont::Normal, AgentPickerCard::hint);
    m_subtitle->setWordWrap(true);
    titles->addWidget(m_name);
    titles->addWidget(m_subtitle);
    row->addLayout(titles, 1);
    row->addSpacing(6);

    auto* statusView = new QWidget;
    buildStatusView(statusView);
    row->addWidget(statusView, 0, Qt::AlignVCenter);

    // The effect covers the row with its children, so badge, texts and status grow faint together.
    // It is set once from the option and render() does not touch it; the row owns it.
    if (!option.supported) {
        auto* faint = new QGraphicsOpacityEffect(this);
        faint->setOpacity(kUnsupportedOpacity);
        setGraphicsEffect(faint);
    }
    // Comes last because render() uses the parts created above. Without animation the first look
    // is there at once.
    render(m_state, false);
}

// Dot and text stand 7 points apart; the dot's halo takes 3 of them.
void AgentPickerRow::buildStatusView(QWidget* statusView)
{
    // Holds the status at its natural width, so the titles, added with stretch 1, take the rest of
    // the row.
    statusView->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* line = new QHBoxLayout(statusView);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(7 - PickerDot::kHalo);
    m_spinner = new PickerSpinner;
    m_dot = new PickerDot;
    m_statusText = pickerLabel(QString(), 11, QFont::DemiBold, AgentPickerCard::secondary);
    m_signIn = new PickerCapsuleButton(KSFont::ksSystem(11, QFont::DemiBold), 24, 10, 0);
    // The second look is the waiting one: render() turns the button on while a sign-in is awaited.
    // It does so without animation, so the fade length of 0 is enough.
    m_signIn->setLooks({Qt::white, Qt::black},
                       {QColor::fromRgbF(1, 1, 1, 0.12f), AgentPickerCard::secondary});
    m_signIn->setToolTip(tr("Откроет Терминал с командой входа"));
    m_signIn->setDimsWhenPressed(true);
    m_install = new PickerCapsuleButton(KSFont::ksSystem(11, QFont::DemiBold), 16, 0, 0);
    m_install->setText(tr("Как установить"));
    // Both looks are the same because this button is not switched on here; with no fill and no
    // padding it reads as bare text.
    m_install->setLooks({Qt::transparent, IndicatorStyle::idleDots},
                        {Qt::transparent, IndicatorStyle::idleDots});
    connect(m_signIn, &QAbstractButton::clicked, this, &AgentPickerRow::signInRequested);
    connect(m_install, &QAbstractButton::clicked, this, &AgentPickerRow::installRequested);
    // The five parts share one line, and a hidden widget takes no room in a layout. render() picks
    // the set: the spinner for checking, dot and text for ready or broken, dot and button for
    // needsLogin or missing, the text alone for soon.
    for (QWidget* part :
         {static_cast<QWidget*>(m_spinner), static_cast<QWidget*>(m_dot), static_cast<QWidget*>(m_statusText),
          static_cast<QWidget*>(m_signIn), static_cast<QWidget*>(m_install)}) {
        line->addWidget(part, 0, Qt::AlignVCenter);
    }
}

void AgentPickerRow::render(const State& state, bool animated)
{
    m_state = state;
    const KesBrainStatus status = state.status;
    // Selection shows only on a ready agent: with state.selected true and the status needsLogin,
    // the target is off and the row looks unselected until it is ready again.
    const bool selected = status == KesBrainStatus::ready && state.selected;
    m_selected->setTarget(selected, animated);
    m_spinner->setVisible(status == KesBrainStatus::checking);
    m_dot->setVisible(status == KesBrainStatus::ready || status == KesBrainStatus::needsLogin ||
                      status == KesBrainStatus::missing || status == KesBrainStatus::broken);
    // Each status that shows the dot sets its colour here, so none is left over from an earlier
    // status.
    if (status == KesBrainStatus::ready) {
        m_dot->setColor(AgentPickerCard::green);
    } else if (status == KesBrainStatus::needsLogin) {
        m_dot->setColor(IndicatorStyle::amber);
    } else if (status == KesBrainStatus::missing) {
        m_dot->setColor(AgentPickerCard::grey);
    } else if (status == KesBrainStatus::broken) {
        m_dot->setColor(IndicatorStyle::red);
    }
    const bool broken = status == KesBrainStatus::broken;
    // A broken agent without a problem text keeps its description, so the line does not go empty.
    m_subtitle->setText(broken && !state.problem.isEmpty() ? state.problem : m_description);
    const bool showsText = status == KesBrainStatus::ready || status == KesBrainStatus::soon || broken;
    m_statusText->setVisible(showsText);
    // The last branch also runs for statuses whose text is hidden, where the wording does not
    // matter.
    m_statusText->setText(status == KesBrainStatus::ready ? tr("Готов")
                          : broken                        ? tr("Не запускается")
                                                          : tr("Скоро"));
    setTextColor(*m_statusText, AgentPickerCard::secondary);

    const bool waiting = status == KesBrainStatus::needsLogin && state.waiting;
    m_signIn->setVisible(status == KesBrainStatus::needsLogin);
    m_signIn->setText(waiting ? tr("Жду вход…") : tr("Войти"));
    m_signIn->setOn(waiting, false);
    // While waiting, the button cannot send a second sign-in request; a later render() without
    // waiting enables it again.
    m_signIn->setEnabled(!waiting);
    m_signIn->updateGeometry();
    m_install->setVisible(status == KesBrainStatus::missing);
    // The hand matches mouseReleaseEvent(), which acts only on a ready row. The labels inherit
    // this cursor, while the capsule buttons set their own.
    setCursor(status == KesBrainStatus::ready ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

qreal AgentPickerRow::selectedLook() const
{
    return m_selected->value();
}

void AgentPickerRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal t = m_selected->value();
    QColor selectedFill = IndicatorStyle::lavender;
    selectedFill.setAlphaF(0.2f);
    // Half a pixel in on each side puts the 1-pixel border on whole pixels and keeps it inside the
    // widget.
    const QRectF shape = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border = IndicatorStyle::lavender;
    border.setAlphaF(float(t));
    painter.setPen(QPen(border, 1));
    // The fill's alpha goes from 0.035 to 0.2, about 0.118 halfway. The border's alpha is t
    // itself, so an unselected row shows no border.
    painter.setBrush(PickerLook::mix(QColor::fromRgbF(1, 1, 1, 0.035f), selectedFill, t));
    painter.drawRoundedRect(shape, 12, 12);
}

// The whole row takes the press, padding and gaps included, so that its release comes back here.
void AgentPickerRow::mousePressEvent(QMouseEvent* event)
{
    // An ignored press passes on to the parent, and its release with it; that is what happens to
    // the other mouse buttons.
    event->setAccepted(event->button() == Qt::LeftButton);
}

void AgentPickerRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Having taken the press, the row also receives a release outside its bounds. The position
    // check lets the user cancel a click by dragging off the row.
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    if (m_state.status == KesBrainStatus::ready) {
        Q_EMIT chosen();
    }
}
