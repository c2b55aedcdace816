#include "Features/AgentIsland/AgentIslandView.h"

#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Features/AgentIsland/MemoryGraphModel.h"
#include "Features/AgentIsland/MemoryGraphView.h"
#include "Models/VoiceLayer/VoiceLayerModel.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int closedWidth = 360;
constexpr int openWidth = 560;
constexpr int memoryWidth = 690;
constexpr int conversationTurns = 12;
constexpr int bottomRadius = 18;
constexpr int caretPeriodMs = 530;

QString colorCss(const QColor& color)
{
    return color.name(QColor::HexRgb);
}

QLabel* makeLabel(const QColor& color, int pixelSize, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colorCss(color)).arg(pixelSize));
    return label;
}

QPushButton* makeButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; background: rgba(255,255,255,20); border: none;"
                       " border-radius: 11px; padding: 3px 12px; font-size: 12px; }"
                       "QPushButton:disabled { color: %2; }")
            .arg(colorCss(IslandStyle::soft()), colorCss(IslandStyle::off())));
    return button;
}

QString glyph(IslandPhase phase)
{
    switch (phase) {
    case IslandPhase::idle:
        return QStringLiteral("·");
    case IslandPhase::listening:
    case IslandPhase::speaking:
        return QStringLiteral("▮▮▮▮");
    case IslandPhase::sending:
        return QStringLiteral("↑");
    case IslandPhase::waiting:
    case IslandPhase::thinking:
        return QStringLiteral("•••");
    case IslandPhase::yourTurn:
        return QStringLiteral("●");
    }
    return {};
}

bool speaks(IslandPhase phase)
{
    return phase == IslandPhase::listening || phase == IslandPhase::speaking;
}

} // namespace

AgentIslandView::AgentIslandView(VoiceLayerModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_actions(std::move(actions))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAcceptDrops(true);
    setMouseTracking(true);
    m_caret.setInterval(caretPeriodMs);
    connect(&m_caret, &QTimer::timeout, this, [this] {
        m_caretOn = !m_caretOn;
        refresh();
    });
    build();
    connect(&m_model, &VoiceLayerModel::islandChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::noticeChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::pendingConfirmChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::turnsChanged, this, &AgentIslandView::refresh);
    connect(&m_model, &VoiceLayerModel::focusContextKeyChanged, this, &AgentIslandView::refresh);
    refresh();
}

void AgentIslandView::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 8, 18, 12);
    column->setSpacing(8);

    auto* top = new QHBoxLayout;
    m_face = new AgentFace(22, false, this);
    m_face->setCursor(Qt::PointingHandCursor);
    m_face->setToolTip(tr("Агент ждёт — нажмите или просто заговорите"));
    connect(m_face, &AgentFace::tapped, this, [this] {
        if (m_actions.listenAgain)
            m_actions.listenAgain();
    });
    top->addWidget(m_face);
    m_line = makeLabel(Qt::white, 13, this);
    m_glyph = makeLabel(IslandStyle::lavenderLight(), 12, this);
    top->addWidget(m_line, 1);
    m_memoryToggle = makeButton(QStringLiteral("◉"), this);
    connect(m_memoryToggle, &QPushButton::clicked, this, &AgentIslandView::toggleMemory);
    top->addWidget(m_memoryToggle);
    top->addWidget(m_glyph);
    column->addLayout(top);

    m_activity = makeLabel(IslandStyle::soft(), 12, this);
    column->addWidget(m_activity);
    m_notice = buildNotice();
    column->addWidget(m_notice);
    m_confirm = buildConfirm();
    column->addWidget(m_confirm);
    m_openBody = buildOpenBody();
    column->addWidget(m_openBody);
}

QWidget* AgentIslandView::buildNotice()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    m_noticeTitle = makeLabel(IslandStyle::lavenderLight(), 11, row);
    m_noticeText = makeLabel(Qt::white, 12, row);
    m_noticeText->setWordWrap(true);
    texts->addWidget(m_noticeTitle);
    texts->addWidget(m_noticeText);
    layout->addLayout(texts, 1);
    auto* go = makeButton(tr("Перейти"), row);
    auto* close = makeButton(QStringLiteral("✕"), row);
    layout->addWidget(go);
    layout->addWidget(close);
    go->setVisible(bool(m_actions.goToSession));
    connect(go, &QPushButton::clicked, this, [this] {
        const auto notice = m_model.notice();
        if (notice && m_actions.goToSession)
            m_actions.goToSession(notice->turn.cwd);
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (m_actions.dismissNotice)
            m_actions.dismissNotice();
    });
    return row;
}

QWidget* AgentIslandView::buildConfirm()
{
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    m_confirmText = makeLabel(Qt::white, 12, row);
    m_confirmText->setWordWrap(true);
    texts->addWidget(m_confirmText);
    texts->addWidget(makeLabel(IslandStyle::soft(), 11, row));
    static_cast<QLabel*>(texts->itemAt(1)->widget())->setText(tr("Скажите «да», «нет» или «поправь…»"));
    layout->addLayout(texts, 1);
    auto* cancel = makeButton(tr("Отмена"), row);
    layout->addWidget(cancel);
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_actions.cancelConfirm)
            m_actions.cancelConfirm();
    });
    return row;
}

QWidget* AgentIslandView::buildOpenBody()
{
    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_dropFace = new AgentFace(80, true, body);
    m_dropFace->setEmotion(FaceEmotion::surprised);
    column->addWidget(m_dropFace, 0, Qt::AlignHCenter);
    m_dropZone = makeLabel(IslandStyle::lavenderLight(), 14, body);
    m_dropZone->setText(tr("Отпустите — файл получит агент"));
    m_dropZone->setAlignment(Qt::AlignCenter);
    m_dropZone->setMinimumHeight(40);
    column->addWidget(m_dropZone);
    m_log = makeLabel(IslandStyle::soft(), 12, body);
    m_log->setWordWrap(true);
    m_log->setTextFormat(Qt::PlainText);
    m_log->setMinimumHeight(120);
    m_log->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_log);
    m_graph = new MemoryGraphModel({}, body);
    m_graphView = new MemoryGraphView(*m_graph, {}, body);
    column->addWidget(m_graphView, 0, Qt::AlignHCenter);

    m_fileStrip = makeLabel(IslandStyle::lavenderLight(), 11, body);
    column->addWidget(m_fileStrip);
    auto* bar = new QHBoxLayout;
    m_input = new QLineEdit(body);
    m_input->setMinimumWidth(140);
    m_input->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: rgba(255,255,255,15);"
                                          " border: 1px solid rgba(255,255,255,25); border-radius: 10px;"
                                          " padding: 5px 10px; font-size: 13px; }"));
    m_send = makeButton(QStringLiteral("↑"), body);
    m_send->setToolTip(tr("Отправить — Enter"));
    bar->addWidget(m_input, 1);
    bar->addWidget(m_send);
    column->addLayout(bar);
    connect(m_input, &QLineEdit::textChanged, this, &AgentIslandView::refreshInput);
    connect(m_input, &QLineEdit::returnPressed, this, &AgentIslandView::submit);
    connect(m_send, &QPushButton::clicked, this, &AgentIslandView::submit);

    auto* footer = new QHBoxLayout;
    m_hint = makeLabel(IslandStyle::muted(), 11, body);
    auto* stop = makeButton(tr("Остановить агента"), body);
    footer->addWidget(m_hint, 1);
    footer->addWidget(stop);
    column->addLayout(footer);
    connect(stop, &QPushButton::clicked, this, [this] {
        if (m_actions.stop)
            m_actions.stop(QStringLiteral("остановили в чёлке"));
    });
    return body;
}

AgentIslandView::Body AgentIslandView::body() const
{
    if (m_open)
        return Body::open;
    if (m_model.pendingConfirm())
        return Body::confirm;
    if (m_model.notice())
        return Body::notice;
    if (m_model.islandPhase() != IslandPhase::idle)
        return Body::activity;
    return Body::none;
}

void AgentIslandView::setOpen(bool open)
{
    if (m_open == open)
        return;
    m_open = open;
    if (!open)
        m_dropTargeted = false;
    if (open && m_memory)
        loadGraph();
    refresh();
}

void AgentIslandView::refresh()
{
    const IslandPhase phase = m_model.islandPhase();
    const Body shown = body();
    m_glyph->setText(glyph(phase));
    m_line->setText(shown == Body::activity ? QString() : m_model.islandText());
    const QString caret = speaks(phase) && m_caretOn ? QStringLiteral(" ▍") : QString();
    m_activity->setText(m_model.islandText() + caret);
    m_activity->setVisible(shown == Body::activity);

    const auto notice = m_model.notice();
    m_notice->setVisible(shown == Body::notice);
    m_noticeTitle->setText(notice ? notice->title : QString());
    m_noticeText->setText(notice ? notice->text : QString());
    const auto confirm = m_model.pendingConfirm();
    m_confirm->setVisible(shown == Body::confirm);
    m_confirmText->setText(confirm ? confirm->speech : QString());

    m_openBody->setVisible(shown == Body::open);
    m_dropZone->setVisible(m_dropTargeted);
    m_dropFace->setVisible(m_dropTargeted);
    m_face->setEmotion(AgentFace::forPhase(int(phase), m_dropTargeted));
    m_log->setVisible(!m_dropTargeted && !m_memory);
    m_graphView->setVisible(!m_dropTargeted && m_memory);
    m_memoryToggle->setVisible(shown == Body::open);
    m_memoryToggle->setToolTip(m_memory ? tr("Вернуться к разговору") : tr("Память — заметки Kes"));
    const auto turns = logTurns(m_model.turns(), m_model.focusContextKey());
    QStringList lines;
    for (const VoiceLayerTurn& turn : turns) {
        if (!turn.user.isEmpty())
            lines << tr("Вы") + QStringLiteral(": ") + turn.user;
        if (!turn.assistant.isEmpty())
            lines << tr("Агент") + QStringLiteral(": ") + turn.assistant;
    }
    m_log->setText(lines.isEmpty() ? tr("Здесь появится разговор с агентом в этом окне.")
                                   : lines.join(QLatin1Char('\n')));
    m_hint->setText(phase == IslandPhase::yourTurn
                        ? tr("Ваш ход — скажите или напишите")
                        : tr("Enter — отправить · файл можно бросить прямо на чёлку"));
    refreshInput();
    updateCaret();
    setFixedWidth(!m_open ? closedWidth : m_memory ? memoryWidth : openWidth);
    adjustSize();
    emit sizeChanged();
    update();
}

void AgentIslandView::refreshInput()
{
    m_input->setPlaceholderText(m_files.isEmpty() ? tr("Напишите агенту — или просто скажите")
                                                  : tr("Что сделать с файлом?"));
    QStringList names;
    for (const QString& path : m_files)
        names << QFileInfo(path).fileName();
    m_fileStrip->setText(names.join(QStringLiteral(" · ")));
    m_fileStrip->setVisible(!m_files.isEmpty());
    m_send->setEnabled(canSend());
}

void AgentIslandView::updateCaret()
{
    const bool wanted = isVisible() && body() == Body::activity && speaks(m_model.islandPhase());
    if (wanted && !m_caret.isActive())
        m_caret.start();
    if (!wanted && m_caret.isActive()) {
        m_caret.stop();
        m_caretOn = true;
    }
}

void AgentIslandView::add(const QStringList& paths)
{
    for (const QString& path : paths) {
        if (!m_files.contains(path))
            m_files << path;
    }
    refreshInput();
}

void AgentIslandView::removeFile(const QString& path)
{
    m_files.removeAll(path);
    refreshInput();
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
    m_input->clear();
    m_files.clear();
    m_input->clearFocus();
    refreshInput();
    if (m_actions.send)
        m_actions.send(text, files);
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

QSize AgentIslandView::sizeHint() const
{
    return {!m_open ? closedWidth : m_memory ? memoryWidth : openWidth, QWidget::sizeHint().height()};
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
    const QRectF r = rect();
    QPainterPath body;
    body.moveTo(r.topLeft());
    body.lineTo(r.topRight());
    body.lineTo(r.right(), r.bottom() - bottomRadius);
    body.quadTo(r.bottomRight(), {r.right() - bottomRadius, r.bottom()});
    body.lineTo(r.left() + bottomRadius, r.bottom());
    body.quadTo(r.bottomLeft(), {r.left(), r.bottom() - bottomRadius});
    body.closeSubpath();
    painter.fillPath(body, IslandStyle::ink());
    if (m_dropTargeted) {
        painter.setPen(QPen(IslandStyle::lavender(), 1.5, Qt::DashLine));
        painter.drawRoundedRect(
            m_dropFace->geometry().united(m_dropZone->geometry()).translated(m_openBody->pos()), 12, 12);
    }
}

void AgentIslandView::enterEvent(QEnterEvent*)
{
    setOpen(true);
}

void AgentIslandView::leaveEvent(QEvent*)
{
    setOpen(false);
}

void AgentIslandView::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_dropTargeted = true;
    m_open = false;
    setOpen(true);
}

void AgentIslandView::dragLeaveEvent(QDragLeaveEvent*)
{
    m_dropTargeted = false;
    refresh();
}

void AgentIslandView::dropEvent(QDropEvent* event)
{
    m_dropTargeted = false;
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile())
            paths << url.toLocalFile();
    }
    if (!paths.isEmpty())
        event->acceptProposedAction();
    add(paths);
    refresh();
}

void AgentIslandView::showEvent(QShowEvent*)
{
    updateCaret();
}

void AgentIslandView::hideEvent(QHideEvent*)
{
    updateCaret();
}
