/*
 * Builds the two cards of the open island from state handed in from outside. StepsCard::show turns
 * a phase into a step index, and the marks and the text both follow from that index.
 * SessionsCard::setState passes the exchange to the log and cross-fades between log and list on
 * every call, but rebuilds tabs and rows only when what they depend on has changed. Clicks change
 * nothing here themselves: they call the two functions given to the constructor, and the display
 * changes with the next setState.
 */
#include "Features/AgentIsland/IslandCards.h"

#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandFades.h"
#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Features/AgentIsland/IslandStyle.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace {

// Both cards take their look from here, so a change reaches the two alike.
void styleCard(IslandSurface* card)
{
    card->setSurface(IslandStyle::card(), 18);
    card->setBorder(IslandStyle::alpha(Qt::white, 0.05), 1);
}

} // namespace

// The four progress marks: the current one a 12-wide lavender capsule, the done ones faint white,
// those to come fainter; a change of step eases over a quarter of a second.
class StepsCard::Marks : public QWidget
{
public:
    explicit Marks(QWidget* parent) : QWidget(parent)
    {
        // Room for four marks of 5, the 7 that the current one adds to become 12, and three gaps
        // of 3: 36 in all. While one mark shrinks and another grows their widths always sum to 17,
        // so the row stays within this size during the ease.
        setFixedSize(4 * 5 + 7 + 3 * 3, 5);
        m_ease.setDuration(250);
        m_ease.setEasingCurve(QEasingCurve::OutCubic);
        m_ease.setStartValue(0.0);
        m_ease.setEndValue(1.0);
        connect(&m_ease, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    // Keeps the step being left in m_from, which paintEvent needs to shrink the old mark while the
    // new one grows. While the widget is hidden no ease starts, and the next paint shows the final
    // widths at once.
    void setStep(int step)
    {
        if (step == m_step)
            return;
        m_from = m_step;
        m_step = step;
        if (isVisible())
            m_ease.start();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without a running ease the marks stand at their final widths, whatever m_from holds.
        const double f =
            m_ease.state() == QAbstractAnimation::Running ? m_ease.currentValue().toDouble() : 1.0;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        double x = 0;
        for (int i = 0; i < 4; ++i) {
            // Only widths ease; the colours switch at once. Going from step 0 to 1, halfway
            // through (f = 0.5) mark 0 is 12 − 3.5 = 8.5 wide and mark 1 is 5 + 3.5 = 8.5. Steps
            // −1 and 4 match no mark, so all four end up 5 wide: faintest for −1, all in the done
            // shade for 4.
            const double wasWide = i == m_from ? 12 : 5;
            const double wide = i == m_step ? 12 : 5;
            const double w = wasWide + (wide - wasWide) * f;
            const QColor fill = i == m_step  ? IslandStyle::lavender()
                                : i < m_step ? IslandStyle::alpha(Qt::white, 0.35)
                                             : IslandStyle::alpha(Qt::white, 0.1);
            painter.setBrush(fill);
            painter.drawRoundedRect(QRectF(x, 0, w, 5), 2.5, 2.5);
            x += w + 3;
        }
    }

private:
    int m_step = -1;
    int m_from = -1;
    QVariantAnimation m_ease;
};

StepsCard::StepsCard(QWidget* parent) : IslandSurface(parent)
{
    styleCard(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    auto* face = new GlowedFace(64, {100, 96}, 50, this);
    m_face = &face->face();
    column->addWidget(face, 0, Qt::AlignHCenter);
    auto* line = new QHBoxLayout;
    line->setSpacing(8);
    line->addStretch();
    m_marks = new Marks(this);
    line->addWidget(m_marks);
    m_text = new IslandText(12.5, QFont::DemiBold, IslandStyle::soft(), this);
    m_text->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    line->addWidget(m_text, 0);
    line->addStretch();
    column->addLayout(line);
    column->addStretch();
    // Comes last because it uses the face, the marks and the text created above.
    show(IslandPhase::idle, FaceEmotion::idle, {});
}

QStringList StepsCard::steps()
{
    return {tr("Слушаю команду"), tr("Отправляю"), tr("Читаю ответ среды"), tr("Отвечаю голосом")};
}

int StepsCard::stepIndex(IslandPhase phase)
{
    switch (phase) {
    case IslandPhase::idle:
        return -1;
    case IslandPhase::listening:
        return 0;
    case IslandPhase::sending:
        return 1;
    // Both phases share one mark, so passing between them moves neither the marks nor the text.
    case IslandPhase::waiting:
    case IslandPhase::thinking:
        return 2;
    case IslandPhase::speaking:
        return 3;
    case IslandPhase::yourTurn:
        return 4;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn when a new phase is not handled.
    return -1;
}

// The checks for a negative index and for 4 and above also keep at() within the four entries of
// steps(). Step 1 is worded apart because it carries the target.
QString StepsCard::stepText(int stepIndex, const QString& target)
{
    if (stepIndex < 0)
        return tr("Жду команду");
    if (stepIndex == 1)
        return tr("Отправляю ") + target;
    if (stepIndex >= 4)
        return tr("Ваш ход");
    return steps().at(stepIndex);
}

void StepsCard::show(IslandPhase phase, FaceEmotion emotion, const QString& target)
{
    m_step = stepIndex(phase);
    m_face->setEmotion(emotion);
    m_marks->setStep(m_step);
    const QString text = stepText(m_step, target);
    // A new step's text comes in as a new line: it fades in.
    if (text != m_text->text() && isVisible())
        fadeIn(m_text, 250);
    m_text->setText(text);
    // With margins of 14 on both sides, marks 36 wide and a gap of 8, this leaves 210 − 28 − 36 −
    // 8 = 138.
    m_text->setColor(m_step < 0 ? IslandStyle::soft() : QColor(Qt::white));
    // The text takes what the marks leave of the card's width, cut at its end.
    m_text->setMaximumWidth(210 - 28 - m_marks->width() - 8);
}

// Count and dot colour are taken once, here; the tab has no setters for them, so a changed session
// needs a new tab, which rebuildTabs makes.
SessionTab::SessionTab(const LiveAgentSession& session, bool current, int count, QWidget* parent)
    : QAbstractButton(parent), m_current(current), m_count(count), m_dot(IslandSessionStatus::color(session))
{
    setText(session.project);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

namespace {

constexpr qreal tabProjectWidth = 110;

// The name's own width up to the cap of 110. The extra unit gives slack, so that a short name is
// not elided for a fraction of a pixel. sizeHint and paintEvent both measure through this function
// and must go on agreeing.
qreal projectWidth(const QString& project)
{
    return std::min(tabProjectWidth,
                    QFontMetricsF(islandFont(12, QFont::DemiBold)).horizontalAdvance(project) + 1);
}

// The digits plus 5 on either side, as the number is drawn centred in its pill.
qreal countWidth(int count)
{
    return QFontMetricsF(islandFont(10)).horizontalAdvance(QString::number(count)) + 10;
}

} // namespace

QSize SessionTab::sizeHint() const
{
    // Left to right: padding 8, dot 7, gap 6, name, gap 6, pill, padding 10. A name box of 41 and
    // a pill of 16 give 94. paintEvent walks the same distances with x, so change the two
    // together.
    return {int(std::ceil(8 + 7 + 6 + projectWidth(text()) + 6 + countWidth(m_count) + 10)), 26};
}

void SessionTab::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF box = QRectF(rect());
    painter.setBrush(IslandStyle::alpha(Qt::white, m_current ? 0.14 : 0));
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    qreal x = 8;
    const qreal middle = box.height() / 2;
    painter.setBrush(m_dot);
    painter.drawEllipse(QPointF(x + 3.5, middle), 3.5, 3.5);
    x += 7 + 6;
    const QFont font = islandFont(12, QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(m_current ? QColor(Qt::white) : IslandStyle::dim());
    const qreal projectBox = projectWidth(text());
    painter.drawText(QRectF(x, 0, projectBox, box.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(font).elidedText(text(), Qt::ElideRight, projectBox));
    x += projectBox + 6;
    const qreal countBox = countWidth(m_count);
    const qreal countHeight = QFontMetricsF(islandFont(10)).height() + 2;
    // The name was drawn with a text pen, which would otherwise outline the pill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(IslandStyle::alpha(Qt::white, 0.08));
    const QRectF pill(x, middle - countHeight / 2, countBox, countHeight);
    painter.drawRoundedRect(pill, countHeight / 2, countHeight / 2);
    painter.setFont(islandFont(10));
    painter.setPen(IslandStyle::muted());
    painter.drawText(pill, Qt::AlignCenter, QString::number(m_count));
}

SessionsCard::SessionsCard(std::function<void(const std::optional<QString>& cwd)> goToSession,
                           std::function<void()> flipShowAll, QWidget* parent)
    : IslandSurface(parent), m_goToSession(std::move(goToSession)), m_flipShowAll(std::move(flipShowAll))
{
    styleCard(this);
    auto* column = new QVBoxLayout(this);
    // The card's content keeps 12 from its edges; the full list reaches 6 further out on both
    // sides, so the column keeps 6 and the other items 6 more.
    column->setContentsMargins(6, 12, 6, 12);
    column->setSpacing(10);
    auto* tabs = new QWidget(this);
    tabs->setFixedHeight(26);
    m_tabRow = new QHBoxLayout(tabs);
    m_tabRow->setContentsMargins(6, 0, 6, 0);
    m_tabRow->setSpacing(4);
    column->addWidget(tabs);
    m_log = new ConversationLog(this);
    m_log->setContentsMargins(6, 0, 6, 0);
    column->addWidget(m_log, 1);
    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidgetResizable(true);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    m_list = new QWidget;
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 0);
    m_listLayout->setSpacing(2);
    m_listLayout->setAlignment(Qt::AlignTop);
    m_scroll->setWidget(m_list);
    column->addWidget(m_scroll, 1);
    m_scroll->hide();
    // Log and list share the column's remaining space; which of them shows is decided through
    // these fades.
    m_fades = new IslandFades(column, {tabs, m_log, m_scroll}, this);
    column->setStretch(1, 1);
    // m_state is still empty, so this call cannot count as unchanged and builds the empty card. It
    // needs the log, the fades and both layouts, hence its place at the end.
    setState({});
}

// Matches by project name, so two sessions of the same project show the same count.
int SessionsCard::turnCount(const LiveAgentSession& session, const QList<VoiceLayerTurn>& turns)
{
    const QString project = session.project;
    return int(std::count_if(turns.begin(), turns.end(),
                             [&project](const VoiceLayerTurn& turn) { return turn.context == project; }));
}

// Five sessions give "+2"; three or fewer give none, as the tabs hold them all. An open list keeps
// its button whatever the number, since otherwise it could not be folded again.
std::optional<QString> SessionsCard::moreText(qsizetype sessions, bool showAll)
{
    if (showAll)
        return tr("Свернуть");
    const qsizetype beyond = sessions - std::min<qsizetype>(sessions, 3);
    if (beyond <= 0)
        return std::nullopt;
    return QStringLiteral("+%1").arg(beyond);
}

// The log and the fades are updated before the early return because logTurns and the curve are not
// part of the comparison. Leaving the tabs and rows alone when nothing they depend on changed
// keeps the existing buttons in place.
void SessionsCard::setState(const State& state, const std::optional<DSAnimation>& curve)
{
    const bool same = m_state && m_state->sessions == state.sessions && m_state->focusKey == state.focusKey &&
                      m_state->turns.size() == state.turns.size() && m_state->showAll == state.showAll;
    m_log->setTurns(state.logTurns);
    m_fades->show({{m_log, !state.showAll}, {m_scroll, state.showAll}}, curve);
    if (same) {
        m_state = state;
        return;
    }
    m_state = state;
    rebuildTabs(state);
    rebuildList(state);
}

void SessionsCard::rebuildTabs(const State& state)
{
    clearLayout(m_tabRow);
    m_tabs.clear();
    // The old tabs and button have just been cleared from the row, so the pointers to them must go
    // too; m_more stays null when moreText gives none.
    m_more = nullptr;
    for (const LiveAgentSession& session : state.sessions.mid(0, 3)) {
        const bool current = state.focusKey && session.project == *state.focusKey;
        auto* tab = new SessionTab(session, current, turnCount(session, state.turns), this);
        // The click comes long after this loop, so the directory is copied into the handler
        // instead of referring to the session.
        connect(tab, &QAbstractButton::clicked, this, [this, cwd = session.cwd] { m_goToSession(cwd); });
        m_tabRow->addWidget(tab);
        m_tabs << tab;
    }
    if (const auto more = moreText(state.sessions.size(), state.showAll)) {
        m_more = new IslandButton(*more, this);
        m_more->setCapsule(26, 10);
        m_more->setFontStyle(12, QFont::DemiBold);
        m_more->setLook({IslandStyle::alpha(Qt::white, state.showAll ? 0.14 : 0),
                         state.showAll ? QColor(Qt::white) : IslandStyle::dim(),
                         IslandStyle::alpha(Qt::white, 0.2),
                         1,
                         {3, 3}});
        connect(m_more, &QAbstractButton::clicked, this, [this] { m_flipShowAll(); });
        m_tabRow->addWidget(m_more);
    }
    m_tabRow->addStretch();
}

void SessionsCard::rebuildList(const State& state)
{
    clearLayout(m_listLayout);
    // Rows are made for every session, those with tabs included, and also while the list is
    // hidden, so it is filled when the fade to it starts.
    for (const LiveAgentSession& session : state.sessions) {
        const bool current = state.focusKey && session.project == *state.focusKey;
        auto* row = new SessionRow(session, IslandSessionStatus::color(session),
                                   IslandSessionStatus::text(session), current, m_list);
        connect(row, &QAbstractButton::clicked, this, [this, cwd = session.cwd] { m_goToSession(cwd); });
        m_listLayout->addWidget(row);
    }
}

QList<SessionRow*> SessionsCard::rows() const
{
    return m_list->findChildren<SessionRow*>();
}

bool SessionsCard::showsList() const
{
    return m_state && m_state->showAll;
}
