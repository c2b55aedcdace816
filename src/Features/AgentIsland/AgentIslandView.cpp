#include "Features/AgentIsland/AgentIslandView.h"

#include "Core/Base/GraphemeCount.h"
#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandCards.h"
#include "Features/AgentIsland/IslandFades.h"
#include "Features/AgentIsland/IslandFiles.h"
#include "Features/AgentIsland/IslandIndicators.h"
#include "Features/AgentIsland/IslandRows.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/IslandWidgets.h"
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"
#include "Shared/Panels/OverlayPanel.h"
#include "Shared/Styles/DSAnimation.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int conversationTurns = 12;
constexpr int titleCharacters = 22;

bool speaks(IslandPhase phase)
{
    return phase == IslandPhase::listening || phase == IslandPhase::speaking;
}

bool busy(IslandPhase phase)
{
    return phase == IslandPhase::sending || phase == IslandPhase::waiting || phase == IslandPhase::thinking;
}

// Whether a drag carries at least one file of this machine.
bool carriesFiles(const QMimeData* data)
{
    if (!data || !data->hasUrls())
        return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

} // namespace

AgentIslandView::AgentIslandView(VoiceLayerModel& model, IslandContext& context, Actions actions,
                                 QWidget* parent)
    : QWidget(parent), m_model(model), m_context(context), m_actions(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    setMouseTracking(true);
    m_collapse.setSingleShot(true);
    m_collapse.setInterval(collapseMs);
    connect(&m_collapse, &QTimer::timeout, this, [this] {
        m_hover = false;
        m_showAll = false;
        refresh();
    });
    build();
    m_watched = watch();
    connect(&m_model, &VoiceLayerModel::islandChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::noticeChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::pendingConfirmChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::turnsChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::focusContextKeyChanged, this, &AgentIslandView::refresh);
    connect(&m_context, &IslandContext::focusChanged, this, &AgentIslandView::refresh);
    connect(&m_context, &IslandContext::sessionsChanged, this, &AgentIslandView::refresh);
    refresh();
}

AgentIslandView::~AgentIslandView() = default;

void AgentIslandView::build()
{
    m_clip = new QWidget(this);
    m_column = new QWidget(m_clip);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetNoConstraint);
    QList<QWidget*> rows{m_clip, m_column};
    for (QWidget* row : {buildTopRow(), buildActivityRow(), buildNoticeSlot(), buildOpenBody()}) {
        column->addWidget(row);
        rows << row;
    }
    column->addStretch();
    // The pointer coming back from the shadow onto the body is back on the island.
    for (QWidget* part : rows)
        part->installEventFilter(this);
    m_motion = new IslandMotion(column, rows.mid(2), this);
    connect(m_motion, &IslandMotion::shapeChanged, this, &AgentIslandView::applySize);
}

QWidget* AgentIslandView::buildTopRow()
{
    auto* row = new QWidget(this);
    row->setFixedHeight(32);
    m_topLayout = new QHBoxLayout(row);
    m_topLayout->setContentsMargins(14, 0, 14, 0);
    m_topLayout->setSpacing(8);
    m_face = new AgentFace(22, false, row);
    m_face->setCursor(Qt::PointingHandCursor);
    m_face->setToolTip(tr("Агент ждёт — нажмите или просто заговорите"));
    connect(m_face, &AgentFace::tapped, this, [this] {
        if (m_actions.listenAgain)
            m_actions.listenAgain();
    });
    m_topLayout->addWidget(m_face);
    // The dot's glow takes 4 of the spacing on either side.
    m_focusDot = new IslandDot(IslandStyle::lavenderLight(), 7, 4, row);
    m_focusDot->setGlow(true);
    m_topLayout->addWidget(m_focusDot);
    m_focusLabel = new IslandText(12, QFont::DemiBold, IslandStyle::soft(), row);
    m_focusLabel->setMaximumWidth(260);
    m_focusLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_topLayout->addWidget(m_focusLabel);
    m_topLayout->addStretch(1);
    m_memoryToggle = new IslandButton({}, row);
    m_memoryToggle->setCircle(22);
    m_memoryToggle->setSymbol(&IslandSymbols::brain, 12);
    connect(m_memoryToggle, &QAbstractButton::clicked, this, &AgentIslandView::toggleMemory);
    m_topLayout->addWidget(m_memoryToggle);
    m_topLayout->addSpacing(2);
    m_dots = new QWidget(row);
    m_dotsLayout = new QHBoxLayout(m_dots);
    m_dotsLayout->setContentsMargins(0, 0, 6, 0);
    m_dotsLayout->setSpacing(-3);
    m_topLayout->addWidget(m_dots);
    m_glyph = new PhaseGlyph({}, row);
    m_topLayout->addWidget(m_glyph);
    return row;
}

QWidget* AgentIslandView::buildActivityRow()
{
    m_activityRow = new QWidget(this);
    auto* layout = new QHBoxLayout(m_activityRow);
    layout->setContentsMargins(18, 0, 18, 10);
    layout->setSpacing(2);
    layout->addStretch();
    m_activity = new IslandText(13, QFont::Normal, Qt::white, m_activityRow);
    layout->addWidget(m_activity);
    m_caret = new IslandCaret({}, m_activityRow);
    layout->addWidget(m_caret);
    layout->addStretch();
    return m_activityRow;
}

QWidget* AgentIslandView::buildNoticeSlot()
{
    m_noticeSlot = new QWidget(this);
    auto* layout = new QVBoxLayout(m_noticeSlot);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->setSpacing(0);
    m_confirmRow = new ConfirmRow(
        [this] {
            if (m_actions.cancelConfirm)
                m_actions.cancelConfirm();
        },
        m_noticeSlot);
    m_noticeRow = new NoticeRow(
        [this] {
            const auto notice = m_model.notice();
            if (notice && m_actions.goToSession)
                m_actions.goToSession(notice->turn.cwd);
        },
        [this] {
            if (m_actions.dismissNotice)
                m_actions.dismissNotice();
        },
        m_noticeSlot);
    layout->addWidget(m_confirmRow);
    layout->addWidget(m_noticeRow);
    return m_noticeSlot;
}

QWidget* AgentIslandView::buildOpenBody()
{
    m_openBody = new QWidget(this);
    auto* column = new QVBoxLayout(m_openBody);
    column->setContentsMargins(12, 6, 12, 12);
    column->setSpacing(10);

    m_dropZone = new DropZone(m_openBody);
    column->addWidget(m_dropZone);

    m_memoryCard = new IslandSurface(m_openBody);
    m_memoryCard->setSurface(IslandStyle::card(), 18);
    m_memoryCard->setBorder(IslandStyle::alpha(Qt::white, 0.05), 1);
    m_memoryCard->setFixedHeight(214);
    auto* memoryLayout = new QHBoxLayout(m_memoryCard);
    memoryLayout->setContentsMargins(12, 12, 12, 12);
    m_graph = new MemoryGraphModel({}, m_memoryCard);
    m_graphView = new MemoryGraphView(*m_graph, {}, m_memoryCard);
    memoryLayout->addWidget(m_graphView, 0, Qt::AlignCenter);
    column->addWidget(m_memoryCard);

    m_cards = new QWidget(m_openBody);
    m_cards->setFixedHeight(160);
    auto* cards = new QHBoxLayout(m_cards);
    cards->setContentsMargins(0, 0, 0, 0);
    cards->setSpacing(10);
    m_steps = new StepsCard(m_cards);
    m_steps->setFixedWidth(210);
    cards->addWidget(m_steps);
    m_sessions = new SessionsCard(
        [this](const std::optional<QString>& cwd) {
            if (m_actions.goToSession)
                m_actions.goToSession(cwd);
        },
        [this] { flipShowAll(); }, m_cards);
    cards->addWidget(m_sessions, 1);
    column->addWidget(m_cards);

    column->addWidget(buildInputBar(m_openBody));
    column->addWidget(buildFooter(m_openBody));
    return m_openBody;
}

QWidget* AgentIslandView::buildInputBar(QWidget* parent)
{
    m_inputBar = new IslandSurface(parent);
    m_inputBar->setSurface(IslandStyle::alpha(Qt::white, 0.06), 20);
    m_inputBar->setMinimumHeight(40);
    auto* row = new QHBoxLayout(m_inputBar);
    row->setContentsMargins(6, 5, 5, 5);
    row->setSpacing(6);
    auto* attach = makeGhostButton(&IslandSymbols::paperclip,
                                   tr("Прикрепить файл — или перетащите его на чёлку"), m_inputBar);
    connect(attach, &QAbstractButton::clicked, this, &AgentIslandView::attach);
    row->addWidget(attach);
    m_filesStrip = new FilesStrip([this](const QString& path) { removeFile(path); }, m_inputBar);
    row->addWidget(m_filesStrip);
    m_input = new QLineEdit(m_inputBar);
    m_input->setMinimumWidth(140);
    m_input->setFrame(false);
    m_input->setFont(islandFont(13));
    m_input->setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette palette = m_input->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::PlaceholderText, IslandStyle::muted());
    m_input->setPalette(palette);
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    m_input->installEventFilter(this);
    row->addWidget(m_input, 1);
    connect(m_input, &QLineEdit::textChanged, this, [this] {
        refreshInput();
        refresh();
    });
    connect(m_input, &QLineEdit::returnPressed, this, &AgentIslandView::submit);
    m_send = new IslandButton({}, m_inputBar);
    m_send->setCircle(28);
    m_send->setSymbol(&IslandSymbols::arrowUp, 12);
    m_send->setToolTip(tr("Отправить — Enter"));
    connect(m_send, &QAbstractButton::clicked, this, &AgentIslandView::submit);
    row->addWidget(m_send);
    return m_inputBar;
}

QWidget* AgentIslandView::buildFooter(QWidget* parent)
{
    auto* footer = new QWidget(parent);
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_hint = new IslandText(11, QFont::Normal, IslandStyle::muted(), footer);
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    row->addWidget(m_hint, 1);
    auto* stop = new IslandButton(tr("Остановить агента"), footer);
    stop->setCapsule(26, 12);
    stop->setFontStyle(12, QFont::DemiBold);
    stop->setLook({IslandStyle::alpha(Qt::white, 0.08), IslandStyle::soft()});
    connect(stop, &QAbstractButton::clicked, this, [this] {
        if (m_actions.stop)
            m_actions.stop(QStringLiteral("остановили в чёлке"));
    });
    row->addWidget(stop);
    return footer;
}

bool AgentIslandView::isOpen() const
{
    return m_hover || m_dropHot || m_inputFocused || !m_input->text().isEmpty() || !m_files.isEmpty();
}

bool AgentIslandView::showsActivity() const
{
    return !isOpen() && m_model.islandPhase() != IslandPhase::idle && !m_model.notice() &&
           !m_model.pendingConfirm();
}

bool AgentIslandView::showsNotice() const
{
    return !isOpen() && (m_model.notice() || m_model.pendingConfirm());
}

AgentIslandView::Body AgentIslandView::body() const
{
    if (isOpen())
        return Body::open;
    if (showsNotice())
        return m_model.pendingConfirm() ? Body::confirm : Body::notice;
    return showsActivity() ? Body::activity : Body::none;
}

int AgentIslandView::islandWidth() const
{
    if (isOpen())
        return 700;
    return showsActivity() || showsNotice() ? 440 : 300;
}

FaceEmotion AgentIslandView::emotionFor(IslandPhase phase, bool dropHot)
{
    return AgentFace::forPhase(int(phase), dropHot);
}

FaceEmotion AgentIslandView::emotion() const
{
    return emotionFor(m_model.islandPhase(), m_dropHot);
}

QColor AgentIslandView::focusDot() const
{
    const auto focus = m_context.focus();
    return IslandStyle::hex(focus ? focus->dotHex() : 0xB8AFEA);
}

QString AgentIslandView::focusShort(const std::optional<FocusInfo>& focus, const std::optional<QString>& key)
{
    if (!focus)
        return QStringLiteral("Kestro");
    const QString name =
        focus->appName == QStringLiteral("Code") ? QStringLiteral("VS Code") : focus->appName;
    const QString separator = QStringLiteral(" · ");
    if (key && *key != focus->appName)
        return name + separator + *key;
    if (focus->windowTitle && !focus->windowTitle->isEmpty())
        return name + separator + leftGraphemes(*focus->windowTitle, titleCharacters);
    return name;
}

QString AgentIslandView::focusShort() const
{
    return focusShort(m_context.focus(), m_model.focusContextKey());
}

QString AgentIslandView::target(const std::optional<QString>& key)
{
    if (!key)
        return tr("агенту");
    return QStringLiteral("в «") + *key + QStringLiteral("»");
}

QString AgentIslandView::target() const
{
    return target(m_model.focusContextKey());
}

QList<LiveAgentSession> AgentIslandView::otherSessions() const
{
    const auto key = m_model.focusContextKey();
    QList<LiveAgentSession> others;
    for (const LiveAgentSession& session : m_context.sessions()) {
        if (!key || session.project != *key)
            others << session;
    }
    return others;
}

IslandWatch AgentIslandView::watch() const
{
    return {.width = islandWidth(),
            .open = isOpen(),
            .showAll = m_showAll,
            .notice = m_model.notice(),
            .confirm = m_model.pendingConfirm(),
            .dropHot = m_dropHot,
            .memory = m_memory};
}

void AgentIslandView::refresh()
{
    const bool open = isOpen();
    const IslandPhase phase = m_model.islandPhase();
    // Off screen every change is taken at once.
    const IslandWatch now = watch();
    const std::optional<DSAnimation> curve =
        isVisible() ? IslandMotion::curveFor(m_watched, now) : std::nullopt;
    m_watched = now;

    refreshTopRow();
    m_motion->rows().show(
        {{m_activityRow, showsActivity()}, {m_noticeSlot, showsNotice()}, {m_openBody, open}}, curve);
    // The graph is drawn as it stands while the body fades out.
    m_graphView->setPaused(m_motion->rows().isLeaving(m_openBody));
    m_activity->setText(m_model.islandText());
    m_activity->setColor(busy(phase) ? IslandStyle::dim() : QColor(Qt::white));
    m_activity->setElideMode(phase == IslandPhase::listening ? Qt::ElideLeft : Qt::ElideRight);
    m_caret->setVisible(speaks(phase));
    m_activity->setMaximumWidth(440 - 36 - (speaks(phase) ? m_caret->width() + 2 : 0));

    const auto confirm = m_model.pendingConfirm();
    const auto notice = m_model.notice();
    m_confirmRow->setVisible(bool(confirm));
    m_noticeRow->setVisible(!confirm && notice);
    if (confirm)
        m_confirmRow->setConfirm(*confirm);
    if (notice)
        m_noticeRow->setNotice(*notice);

    refreshOpenBody(curve);
    refreshInput();
    if (open != m_lastOpen)
        openChanged(m_lastOpen);
    m_motion->moveTo(lookShape(), curve);
    applySize();
}

IslandMotion::Shape AgentIslandView::lookShape() const
{
    // A row whose own rows just came or went still has its old height cached in the column until
    // its layout runs on a later turn: the heights are asked afresh.
    for (QWidget* row : {m_activityRow, m_noticeSlot, m_openBody})
        row->updateGeometry();
    return settledShape();
}

IslandMotion::Shape AgentIslandView::settledShape() const
{
    const int width = islandWidth();
    return {qreal(width), qreal(naturalHeight(width)), isOpen() ? 1.0 : 0.0};
}

int AgentIslandView::naturalHeight(int width) const
{
    const QLayout* column = m_column->layout();
    return column->hasHeightForWidth() ? column->totalHeightForWidth(width)
                                       : column->totalSizeHint().height();
}

bool AgentIslandView::isMorphing() const
{
    return m_motion->isRunning();
}

int AgentIslandView::shownWidth() const
{
    return qRound(m_motion->shown().width);
}

qreal AgentIslandView::shownRadius() const
{
    return 16 + 10 * std::clamp<qreal>(m_motion->shown().openness, 0, 1);
}

qreal AgentIslandView::shadowOpacity() const
{
    return 0.45 * std::clamp<qreal>(m_motion->shown().openness, 0, 1);
}

void AgentIslandView::applySize()
{
    const IslandMotion::Shape shape = m_motion->shown();
    const int width = qRound(shape.width);
    const int height = qRound(shape.height);
    m_clip->setGeometry(isOpen() ? shadowPad : earWidth, 0, width, height);
    m_column->setGeometry(0, 0, width, std::max(height, naturalHeight(width)));
    const QSize size = sizeHint();
    if (size == this->size() && size == minimumSize()) {
        update();
        return;
    }
    setFixedSize(size);
    emit sizeChanged();
    update();
}

void AgentIslandView::refreshTopRow()
{
    const bool open = isOpen();
    m_face->setEmotion(emotion());
    m_focusDot->setColor(focusDot());
    m_focusLabel->setText(focusShort());
    m_focusLabel->setVisible(open);
    m_memoryToggle->setVisible(open);
    m_memoryToggle->setToolTip(m_memory ? tr("Вернуться к разговору") : tr("Память — заметки Kes"));
    m_memoryToggle->setLook({IslandStyle::alpha(Qt::white, m_memory ? 0.14 : 0.08),
                             m_memory ? IslandStyle::lavenderLight() : IslandStyle::soft()});
    const QList<LiveAgentSession> others = otherSessions();
    m_dots->setVisible(open && !others.isEmpty());
    m_glyph->setPhase(m_model.islandPhase());
    if (m_dotsBuilt && others == m_shownOthers)
        return;
    m_dotsBuilt = true;
    m_shownOthers = others;
    clearLayout(m_dotsLayout);
    m_moreSessions = nullptr;
    for (const LiveAgentSession& session : others.mid(0, 3)) {
        auto* dot = new IslandDot(IslandSessionStatus::color(session), 8, 0, m_dots);
        dot->setRing(IslandStyle::ink(), 1.5);
        m_dotsLayout->addWidget(dot);
    }
    if (others.size() > 3) {
        m_moreSessions = new IslandText(10, QFont::DemiBold, IslandStyle::muted(), m_dots);
        m_moreSessions->setText(QStringLiteral("+%1").arg(others.size() - 3));
        m_dotsLayout->addSpacing(8 + 3);
        m_dotsLayout->addWidget(m_moreSessions);
    }
}

void AgentIslandView::refreshOpenBody(const std::optional<DSAnimation>& curve)
{
    m_dropZone->setVisible(m_dropHot);
    m_memoryCard->setVisible(!m_dropHot && m_memory);
    m_cards->setVisible(!m_dropHot && !m_memory);
    const auto key = m_model.focusContextKey();
    m_dropZone->setProject(key ? *key : focusShort());
    m_steps->show(m_model.islandPhase(), emotion(), target());
    const QList<VoiceLayerTurn> turns = m_model.turns();
    m_sessions->setState({m_context.sessions(), key, turns, logTurns(turns, key), m_showAll}, curve);
    m_hint->setText(m_model.islandPhase() == IslandPhase::yourTurn
                        ? tr("Ваш ход — скажите или напишите")
                        : tr("Enter — отправить · файл можно бросить прямо на чёлку"));
}

void AgentIslandView::refreshInput()
{
    m_input->setPlaceholderText(m_files.isEmpty() ? tr("Напишите агенту — или просто скажите")
                                                  : tr("Что сделать с файлом?"));
    m_filesStrip->setFiles(m_files);
    const bool sendable = canSend();
    m_send->setEnabled(sendable);
    m_send->setLook({sendable ? IslandStyle::lavender() : IslandStyle::alpha(Qt::white, 0.08),
                     sendable ? QColor(Qt::white) : IslandStyle::off(),
                     Qt::transparent,
                     1,
                     {},
                     sendable ? IslandStyle::alpha(IslandStyle::lavender(), 0.45) : QColor(Qt::transparent)});
    m_inputBar->setBorder(m_inputFocused ? IslandStyle::lavender() : IslandStyle::alpha(Qt::white, 0.06),
                          m_inputFocused ? 1.5 : 1);
}

void AgentIslandView::openChanged(bool wasOpen)
{
    m_lastOpen = !wasOpen;
    if (m_lastOpen && m_memory)
        loadGraph();
}

QList<IslandDot*> AgentIslandView::sessionDots() const
{
    return m_dots->findChildren<IslandDot*>(Qt::FindDirectChildrenOnly);
}

void AgentIslandView::hovered(bool entered)
{
    m_collapse.stop();
    if (!entered) {
        m_collapse.start();
        return;
    }
    setHover(true);
}

void AgentIslandView::setHover(bool hover)
{
    m_collapse.stop();
    if (hover == m_hover)
        return;
    m_hover = hover;
    if (!hover)
        m_showAll = false;
    refresh();
}

void AgentIslandView::flipShowAll()
{
    m_showAll = !m_showAll;
    refresh();
}

void AgentIslandView::collapse()
{
    m_collapse.stop();
    m_hover = false;
    m_showAll = false;
    m_dropHot = false;
    if (m_input->hasFocus())
        m_input->clearFocus();
    setInputFocused(false);
    emit keyboardDone();
    refresh();
}

void AgentIslandView::add(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!m_files.contains(path))
            m_files << path;
    }
    refresh();
}

void AgentIslandView::removeFile(const QString& path)
{
    m_files.removeAll(path);
    refresh();
}

bool AgentIslandView::hasContent(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return c != QLatin1Char('\t') && c.category() != QChar::Separator_Space;
    });
}

bool AgentIslandView::canSend() const
{
    return hasContent(m_input->text()) || !m_files.isEmpty();
}

void AgentIslandView::submit()
{
    if (!canSend())
        return;
    const QString text = m_input->text();
    const QStringList files = m_files;
    if (m_actions.send)
        m_actions.send(text, files);
    m_input->clear();
    m_files.clear();
    m_input->clearFocus();
    setInputFocused(false);
    // The keyboard goes back even when the field never had it (the window manager refused).
    emit keyboardDone();
    refresh();
}

void AgentIslandView::attach()
{
    if (!m_actions.chooseFiles)
        return;
    add(m_actions.chooseFiles());
}

void AgentIslandView::setInputFocused(bool focused)
{
    if (focused == m_inputFocused)
        return;
    m_inputFocused = focused;
    if (!focused)
        emit keyboardDone();
    refresh();
}

void AgentIslandView::setDropHot(bool hot)
{
    if (hot == m_dropHot)
        return;
    m_dropHot = hot;
    refresh();
}

QList<VoiceLayerTurn> AgentIslandView::logTurns(const QList<VoiceLayerTurn>& turns,
                                                const std::optional<QString>& key)
{
    QList<VoiceLayerTurn> chosen;
    for (const VoiceLayerTurn& turn : turns) {
        if (turn.context == key)
            chosen << turn;
    }
    if (chosen.isEmpty())
        chosen = turns;
    return chosen.mid(std::max<qsizetype>(0, chosen.size() - 2));
}

QRect AgentIslandView::bodyRect() const
{
    const int pad = isOpen() ? shadowPad : earWidth;
    return {pad, 0, width() - 2 * pad, height() - (isOpen() ? shadowPad : 0)};
}

bool AgentIslandView::isCaretBlinking() const
{
    return m_caret->isBlinking();
}

QSize AgentIslandView::sizeHint() const
{
    const bool open = isOpen();
    const IslandMotion::Shape shape = m_motion->shown();
    return {qRound(shape.width) + 2 * (open ? shadowPad : earWidth),
            qRound(shape.height) + (open ? shadowPad : 0)};
}

void AgentIslandView::toggleMemory()
{
    m_memory = !m_memory;
    m_graph->setHover(std::nullopt);
    if (m_memory)
        loadGraph();
    refresh();
}

QString AgentIslandView::conversationText(const QList<VoiceLayerTurn>& turns)
{
    QStringList texts;
    for (const VoiceLayerTurn& turn : turns.mid(std::max<qsizetype>(0, turns.size() - conversationTurns)))
        texts << turn.user + QLatin1Char('\n') + turn.assistant;
    return texts.join(QLatin1Char('\n'));
}

void AgentIslandView::loadGraph()
{
    if (m_actions.memoryGraph)
        m_graph->load(m_actions.memoryGraph(conversationText(m_model.turns())));
}

void AgentIslandView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF body = bodyRect();
    const QPainterPath shape = IslandStyle::notchShape(body, shownRadius());
    // Without a compositor the window is cut to what is drawn at least half opaque: a shadow has
    // no place there.
    const auto* panel = qobject_cast<const OverlayPanel*>(parentWidget());
    if (shadowOpacity() > 0 && !(panel && panel->isShaped())) {
        // A soft shadow 24 below the body: rings of falling strength around its outline.
        const QPainterPath below = shape.translated(0, 24);
        painter.setBrush(Qt::NoBrush);
        for (int ring = 10; ring >= 1; --ring) {
            painter.setPen(
                QPen(IslandStyle::alpha(IslandStyle::hex(0x140A3C), shadowOpacity() / 10), ring * 6.0));
            painter.drawPath(below);
        }
        painter.setPen(Qt::NoPen);
    }
    painter.fillPath(shape, IslandStyle::ink());
    painter.fillPath(IslandStyle::earShape(QRectF(body.left() - earWidth, 0, earWidth, earWidth), true),
                     IslandStyle::ink());
    painter.fillPath(IslandStyle::earShape(QRectF(body.right(), 0, earWidth, earWidth), false),
                     IslandStyle::ink());
    // The camera dot, a lens set into the top of the body.
    const QRectF lens(body.center().x() - 4, 12, 8, 8);
    QRadialGradient glass(QPointF(lens.left() + 0.35 * 8, lens.top() + 0.35 * 8), 5);
    glass.setColorAt(0, IslandStyle::hex(0x2C2C40));
    glass.setColorAt(1, IslandStyle::hex(0x08080C));
    painter.setBrush(glass);
    painter.setPen(QPen(IslandStyle::hex(0x16161C), 1));
    painter.drawEllipse(lens.adjusted(0.5, 0.5, -0.5, -0.5));
}

void AgentIslandView::hideEvent(QHideEvent* event)
{
    // Nothing moves off screen: the island comes back in the look it went to.
    m_motion->settle();
    m_sessions->fades().settle();
    QWidget::hideEvent(event);
}

void AgentIslandView::enterEvent(QEnterEvent* event)
{
    // The open island's shadow lies around its body: only the body counts as the island.
    hovered(bodyRect().contains(event->position().toPoint()));
}

void AgentIslandView::mouseMoveEvent(QMouseEvent* event)
{
    const bool over = bodyRect().contains(event->position().toPoint());
    if (over && (!m_hover || m_collapse.isActive()))
        hovered(true);
    else if (!over && m_hover && !m_collapse.isActive())
        hovered(false);
}

void AgentIslandView::leaveEvent(QEvent*)
{
    hovered(false);
}

void AgentIslandView::dragEnterEvent(QDragEnterEvent* event)
{
    // Only files are taken: a web link or a text is not dropped here at all.
    if (!carriesFiles(event->mimeData()))
        return;
    event->acceptProposedAction();
    setDropHot(true);
}

void AgentIslandView::dragLeaveEvent(QDragLeaveEvent*)
{
    setDropHot(false);
}

void AgentIslandView::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    m_dropHot = false;
    if (paths.isEmpty()) {
        refresh();
        return;
    }
    event->acceptProposedAction();
    add(paths);
    m_input->setFocus();
    setInputFocused(true);
    emit wantsKeyboard();
}

bool AgentIslandView::eventFilter(QObject* watched, QEvent* event)
{
    // A row's content changed its height: the body follows at once, or its running move turns.
    // The column's request already carries the rows' new heights; asking them afresh here would
    // post the next request, and the island would lay itself out for ever.
    if (watched == m_column && event->type() == QEvent::LayoutRequest) {
        m_motion->moveTo(settledShape(), std::nullopt);
    }
    if (event->type() == QEvent::Enter && watched != m_input && m_collapse.isActive())
        hovered(true);
    if (watched != m_input)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        emit wantsKeyboard();
        break;
    case QEvent::FocusIn:
        setInputFocused(true);
        break;
    case QEvent::FocusOut:
        setInputFocused(false);
        break;
    case QEvent::KeyPress:
        if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_input->clearFocus();
            setInputFocused(false);
            emit keyboardDone();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
