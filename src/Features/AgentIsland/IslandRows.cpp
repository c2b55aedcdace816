/*
 * Builds the island's text rows: a notice, a confirmation, a session and the last lines of a
 * conversation. Shared helpers give the notice and confirmation rows one frame, and expanding()
 * lets texts yield to the fixed parts beside them. A session's status travels as its translated
 * text, from which the colour is found again. Presses reach the owner through callbacks or, for a
 * session, as a button's click. The conversation log rebuilds its rows only when the lines to show
 * differ.
 */
#include "Features/AgentIsland/IslandRows.h"

#include "Features/AgentIsland/IslandStyle.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The shared marker of the notice and confirmation rows: a dot with a halo 3 beyond it.
IslandDot* marker(QWidget* parent)
{
    auto* dot = new IslandDot(IslandStyle::lavenderLight(), 8, 3, parent);
    dot->setHalo(IslandStyle::alpha(IslandStyle::lavenderLight(), 0.2));
    return dot;
}

// The shared outer frame; the marker's halo takes the 3 of the spacing and inset it reaches into.
QHBoxLayout* rowLayout(IslandSurface* row)
{
    row->setSurface(IslandStyle::alpha(IslandStyle::lavenderLight(), 0.12), 14);
    auto* layout = new QHBoxLayout(row);
    // With the halo's 3, the dot itself sits 10 from the left edge and 13 from the text.
    layout->setContentsMargins(7, 6, 6, 6);
    layout->setSpacing(10);
    return layout;
}

// The dark text on a white capsule of "Перейти" and "Отмена".
IslandButton* whiteButton(const QString& text, QWidget* parent)
{
    auto* button = new IslandButton(text, parent);
    button->setCapsule(26, 12);
    button->setFontStyle(12, QFont::DemiBold);
    button->setLook({Qt::white, IslandStyle::hex(0x111111)});
    return button;
}

QVBoxLayout* textBlock(QHBoxLayout* row)
{
    auto* block = new QVBoxLayout;
    block->setSpacing(1);
    block->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 hands the text all the width the marker and the buttons leave, which keeps
    // the buttons at the right end.
    row->addLayout(block, 1);
    return block;
}

// With an Ignored width a long text neither widens the row nor stops it from shrinking, since the
// layout disregards its size hint. The vertical policy stays, and the same pointer comes back so
// that the call can wrap a new label.
IslandText* expanding(IslandText* text)
{
    QSizePolicy policy = text->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    text->setSizePolicy(policy);
    return text;
}

} // namespace

namespace IslandSessionStatus {

namespace {

// This text and that of working() each have one source because colorOfText() compares against
// them: a label worded elsewhere would match neither and get the colour of a free session.
QString waiting()
{
    return QCoreApplication::translate("IslandSessionStatus", "ждёт вас");
}

QString working()
{
    return QCoreApplication::translate("IslandSessionStatus", "думает");
}

} // namespace

QString text(const LiveAgentSession& session)
{
    switch (session.activity) {
    case AgentActivity::waitingForUser:
        return waiting();
    case AgentActivity::working:
        return working();
    case AgentActivity::idle:
        break;
    }
    return QCoreApplication::translate("IslandSessionStatus", "свободна");
}

QColor color(const LiveAgentSession& session)
{
    return colorOfText(text(session));
}

// Works on the translated text, so the status must have been made under the language now in use.
// “думает” gives amber, and a text that is neither of the two gives off().
QColor colorOfText(const QString& status)
{
    if (status == waiting())
        return IslandStyle::lavenderLight();
    if (status == working())
        return IslandStyle::amber();
    return IslandStyle::off();
}

} // namespace IslandSessionStatus

// Clicks call the callbacks without a check, so both must hold a function. They are moved into the
// button connections and live as long as those do; the two texts are filled by setNotice().
NoticeRow::NoticeRow(std::function<void()> onGo, std::function<void()> onClose, QWidget* parent)
    : IslandSurface(parent)
{
    QHBoxLayout* layout = rowLayout(this);
    layout->addWidget(marker(this));
    QVBoxLayout* block = textBlock(layout);
    m_heading = expanding(new IslandText(11, QFont::DemiBold, IslandStyle::lavenderLight(), this));
    m_text = expanding(new IslandText(12, QFont::Normal, IslandStyle::hex(0xE8E8EE), this));
    block->addWidget(m_heading);
    block->addWidget(m_text);
    auto* go = whiteButton(tr("Перейти"), this);
    connect(go, &QAbstractButton::clicked, this, [onGo = std::move(onGo)] { onGo(); });
    layout->addWidget(go);
    auto* close = new IslandButton(QStringLiteral("×"), this);
    close->setCircle(24);
    close->setFontStyle(13, QFont::Normal);
    close->setLook({IslandStyle::alpha(Qt::white, 0.08), IslandStyle::soft()});
    connect(close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] { onClose(); });
    layout->addWidget(close);
}

QString NoticeRow::heading(const AgentNotice& notice)
{
    return notice.turn.project + QStringLiteral(" · ") + notice.title;
}

void NoticeRow::setNotice(const AgentNotice& notice)
{
    m_heading->setText(heading(notice));
    m_text->setText(notice.text);
}

// Cancelling is the one answer with a button; the hint lists the spoken ones. onCancel must hold a
// function, as a click calls it unchecked.
ConfirmRow::ConfirmRow(std::function<void()> onCancel, QWidget* parent) : IslandSurface(parent)
{
    QHBoxLayout* layout = rowLayout(this);
    layout->addWidget(marker(this));
    QVBoxLayout* block = textBlock(layout);
    auto* hint = expanding(new IslandText(11, QFont::DemiBold, IslandStyle::lavenderLight(), this));
    hint->setText(tr("Скажите «да», «нет» или «поправь…»"));
    hint->setMaxLines(0);
    m_speech = expanding(new IslandText(12, QFont::Normal, IslandStyle::hex(0xE8E8EE), this));
    m_speech->setMaxLines(2);
    block->addWidget(hint);
    block->addWidget(m_speech);
    auto* cancel = whiteButton(tr("Отмена"), this);
    connect(cancel, &QAbstractButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    layout->addWidget(cancel);
}

void ConfirmRow::setConfirm(const AssistantConfirm& confirm)
{
    m_speech->setText(confirm.speech);
}

// The dot takes the colour passed in, while the pill derives its own from status, so the two agree
// only if the caller passes a matching pair.
SessionRow::SessionRow(const LiveAgentSession& session, const QColor& color, const QString& status,
                       bool current, QWidget* parent)
    : QAbstractButton(parent), m_current(current)
{
    // A click must not take the keyboard focus from the widget that has it.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(32);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(10);
    auto* dot = new IslandDot(color, 8, 0, this);
    // Presses on the dot fall through to the button; the other parts get the same attribute at the
    // end.
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(dot);
    m_project = new IslandText(12, QFont::DemiBold, Qt::white, this);
    m_project->setText(session.project);
    // A fixed width lines the last texts up from row to row.
    m_project->setFixedWidth(110);
    layout->addWidget(m_project);
    auto* last = expanding(new IslandText(12, QFont::Normal, IslandStyle::dim(), this));
    last->setText(session.lastText);
    layout->addWidget(last, 1);
    auto* pill = new IslandSurface(this);
    pill->setSurface(IslandStyle::alpha(Qt::white, 0.06), 8);
    pill->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* pillLayout = new QHBoxLayout(pill);
    pillLayout->setContentsMargins(7, 2, 7, 2);
    m_status = new IslandText(10, QFont::DemiBold, statusColor(status), pill);
    m_status->setText(status);
    pillLayout->addWidget(m_status);
    layout->addWidget(pill);
    // The whole row takes the clicks, gaps and parts alike.
    for (QWidget* part : {static_cast<QWidget*>(m_project), static_cast<QWidget*>(last),
                          static_cast<QWidget*>(pill), static_cast<QWidget*>(m_status)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

QColor SessionRow::statusColor(const QString& status)
{
    return IslandSessionStatus::colorOfText(status);
}

// Current wins over hover: a current row stays at 0.1 under the pointer.
double SessionRow::backgroundOpacity() const
{
    if (m_current)
        return 0.1;
    return m_hovered ? 0.06 : 0;
}

QSize SessionRow::sizeHint() const
{
    return {QAbstractButton::sizeHint().width(), 32};
}

// QAbstractButton leaves painting to its subclasses; this draws the background alone, as the child
// widgets draw themselves on top.
void SessionRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 9, 9);
    painter.fillPath(shape, IslandStyle::alpha(Qt::white, backgroundOpacity()));
}

void SessionRow::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SessionRow::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

ConversationLog::ConversationLog(QWidget* parent) : QWidget(parent), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Starts with the placeholder line; this needs m_column, which the initialiser list has
    // already made.
    setTurns({});
}

// A turn gives two rows, or the agent's alone when the user's text starts with a dash. Only the
// last two rows stay: turns with the user texts “Привет” and “— …” make three rows, of which the
// two agent answers are left.
QList<ConversationLog::Row> ConversationLog::rows(const QList<VoiceLayerTurn>& turns)
{
    QList<Row> all;
    for (const VoiceLayerTurn& turn : turns) {
        if (!turn.user.startsWith(QStringLiteral("—")))
            all << Row{tr("Вы"), turn.user, true};
        all << Row{tr("Агент"), turn.assistant, false};
    }
    return all.mid(std::max<qsizetype>(0, all.size() - 2));
}

void ConversationLog::setTurns(const QList<VoiceLayerTurn>& turns)
{
    QList<Row> lines = rows(turns);
    if (turns.isEmpty())
        lines = {Row{tr("Агент"), tr("Здесь появится разговор с агентом в этом окне."), false}};
    // Unchanged lines keep their widgets, so repeated updates cost no rebuild.
    if (lines == m_shown && m_column->count() > 0)
        return;
    m_shown = lines;
    clearLayout(m_column);
    for (const Row& line : m_shown)
        m_column->addWidget(row(line));
    // The stretch takes the spare height, so the rows stay together at the top.
    m_column->addStretch();
}

QWidget* ConversationLog::row(const Row& line)
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->setAlignment(Qt::AlignTop);
    auto* who = new IslandText(11, QFont::DemiBold,
                               line.mine ? IslandStyle::muted() : IslandStyle::lavenderLight(), row);
    who->setText(line.who);
    // The same width in every row makes the bubbles start at one line.
    who->setFixedWidth(40);
    who->setContentsMargins(0, 6, 0, 0);
    auto* whoBox = new QVBoxLayout;
    whoBox->setContentsMargins(0, 6, 0, 0);
    whoBox->addWidget(who);
    whoBox->addStretch();
    layout->addLayout(whoBox);
    auto* bubble = new IslandSurface(row);
    bubble->setSurface(line.mine ? IslandStyle::alpha(Qt::white, 0.06)
                                 : IslandStyle::alpha(IslandStyle::lavender(), 0.18),
                       10);
    auto* bubbleLayout = new QHBoxLayout(bubble);
    bubbleLayout->setContentsMargins(10, 5, 10, 5);
    auto* text = expanding(new IslandText(12.5, QFont::Normal, Qt::white, bubble));
    text->setMaxLines(2);
    text->setLineSpacing(1.5);
    text->setText(line.text);
    bubbleLayout->addWidget(text, 1);
    bubble->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    layout->addWidget(bubble, 1);
    return row;
}
