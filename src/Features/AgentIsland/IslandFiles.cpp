#include "Features/AgentIsland/IslandFiles.h"

#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandMotion.h"
#include "Features/AgentIsland/IslandProgress.h"
#include "Features/AgentIsland/IslandStyle.h"
#include "Shared/Styles/DSTransformEffect.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QScreen>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Every change of the attached files moves along this curve.
DSAnimation stripCurve()
{
    return IslandMotion::easeOut(0.2);
}

} // namespace

GhostButton::GhostButton(Symbol symbol, const QString& help, QWidget* parent) : IslandButton({}, parent)
{
    setCircle(28);
    setSymbol(std::move(symbol), 14);
    setLook({IslandStyle::alpha(Qt::white, 0.08), IslandStyle::soft()});
    setHoverLook({IslandStyle::alpha(Qt::white, 0.14), Qt::white});
    setToolTip(help);
}

GlowedFace::GlowedFace(int faceSize, QSize frame, qreal glowRadius, QWidget* parent)
    : QWidget(parent), m_face(new AgentFace(faceSize, true, this)), m_glowRadius(glowRadius)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(frame);
    m_face->move((frame.width() - faceSize) / 2, (frame.height() - faceSize) / 2);
}

void GlowedFace::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    QRadialGradient glow(centre, m_glowRadius);
    glow.setColorAt(0, IslandStyle::alpha(IslandStyle::lavender(), 0.38));
    glow.setColorAt(1, IslandStyle::alpha(IslandStyle::lavender(), 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(centre, m_glowRadius, m_glowRadius);
}

FileChip::FileChip(const QString& path, int nameWidth, std::function<void()> onRemove, QWidget* parent)
    : IslandSurface(parent), m_path(path), m_badge(kind(path)), m_nameWidth(nameWidth)
{
    setSurface(IslandStyle::alpha(Qt::white, 0.08), -1);
    setFixedHeight(28);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 0, 2, 0);
    layout->setSpacing(6);
    auto* badge = new IslandSurface(this);
    badge->setSurface(IslandStyle::ext(m_badge), 6);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(5, 3, 5, 3);
    auto* badgeText = new IslandText(9, QFont::Black, Qt::white, badge);
    badgeText->setText(m_badge);
    badgeLayout->addWidget(badgeText);
    layout->addWidget(badge);
    m_name = new IslandText(12, QFont::Normal, IslandStyle::hex(0xE8E8EE), this);
    m_name->setElideMode(Qt::ElideMiddle);
    m_name->setMaximumWidth(nameWidth);
    QString shown = QFileInfo(path).fileName();
    if (shown.isEmpty())
        shown = QFileInfo(QDir::cleanPath(path)).fileName();
    m_name->setText(shown);
    layout->addWidget(m_name);
    auto* remove = new IslandButton(QStringLiteral("×"), this);
    remove->setCircle(22);
    remove->setFontStyle(14, QFont::Normal);
    remove->setLook({Qt::transparent, IslandStyle::muted()});
    remove->setToolTip(tr("Убрать"));
    connect(remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    layout->addWidget(remove);
}

void FileChip::setNameWidth(int width)
{
    m_nameWidth = width;
    setNameRoom(width);
}

void FileChip::setNameRoom(int room)
{
    if (m_name->maximumWidth() == room)
        return;
    m_name->setMaximumWidth(room);
    // The chip's layout follows before the strip asks for its new width.
    layout()->activate();
}

StripEntry::StripEntry(QWidget* content, QWidget* parent)
    : QWidget(parent), m_content(content), m_run(IslandProgress::linearRun(this))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    content->setParent(this);
    content->setVisible(true);
    if (FileChip* c = chip())
        m_room = m_roomFrom = m_roomTo = c->nameWidth();
    connect(m_run, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& progress) { step(m_curve.valueAt(progress.toReal())); });
    connect(m_run, &QVariantAnimation::finished, this, &StripEntry::settled);
    step(0);
}

FileChip* StripEntry::chip() const
{
    return qobject_cast<FileChip*>(m_content);
}

qreal StripEntry::opacity() const
{
    return m_effect ? m_effect->opacity() : 1;
}

qreal StripEntry::scale() const
{
    return m_effect ? m_effect->scale() : 1;
}

QVariantAnimation* StripEntry::motion() const
{
    return m_run->state() == QAbstractAnimation::Running ? m_run : nullptr;
}

void StripEntry::enter(const std::optional<DSAnimation>& curve)
{
    m_leaving = false;
    moveTo(1, int(m_roomTo), curve);
}

void StripEntry::leave(const std::optional<DSAnimation>& curve)
{
    m_leaving = true;
    moveTo(0, int(m_roomTo), curve);
}

void StripEntry::setNameWidth(int width, const std::optional<DSAnimation>& curve)
{
    if (FileChip* c = chip(); c && c->nameWidth() != width) {
        const qreal room = m_room;
        c->setNameWidth(width);
        c->setNameRoom(int(room));
        moveTo(m_presenceTo, width, curve);
    }
}

void StripEntry::moveTo(qreal presence, int room, const std::optional<DSAnimation>& curve)
{
    m_run->stop();
    m_presenceFrom = m_presence;
    m_presenceTo = presence;
    m_roomFrom = m_room;
    m_roomTo = room;
    if (!curve) {
        step(1);
        settled();
        return;
    }
    m_curve = *curve;
    m_run->setDuration(std::max(1, curve->durationMs()));
    m_run->start();
}

void StripEntry::step(qreal t)
{
    m_presence = std::clamp<qreal>(IslandProgress::lerp(m_presenceFrom, m_presenceTo, t), 0, 1);
    m_room = IslandProgress::lerp(m_roomFrom, m_roomTo, t);
    if (FileChip* c = chip())
        c->setNameRoom(qRound(m_room));
    if (m_presence < 1 && !m_effect) {
        m_effect = new DSTransformEffect(m_content);
        m_content->setGraphicsEffect(m_effect);
    }
    // A chip grows out of its middle as it fades in; the counter only fades.
    if (m_effect)
        m_effect->setTransform(m_presence, chip() ? m_presence : 1.0, {});
    placeContent();
    updateGeometry();
}

void StripEntry::settled()
{
    if (m_effect && m_presence >= 1) {
        m_content->setGraphicsEffect(nullptr);
        m_effect = nullptr;
    }
    if (m_leaving && m_presence <= 0) {
        hide();
        emit gone();
    }
}

QSize StripEntry::sizeHint() const
{
    return {qRound(m_content->sizeHint().width() * m_presence), 28};
}

void StripEntry::resizeEvent(QResizeEvent*)
{
    placeContent();
}

void StripEntry::hideEvent(QHideEvent*)
{
    // Nothing moves off screen: the entry ends where it was going.
    if (m_run->state() == QAbstractAnimation::Running)
        m_run->setCurrentTime(m_run->duration());
}

void StripEntry::placeContent()
{
    // The content keeps its own width and stands in the middle of what the entry has.
    const QSize size(m_content->sizeHint().width(), 28);
    m_content->setGeometry((width() - size.width()) / 2, 0, size.width(), size.height());
}

FilesPopover::FilesPopover(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint), m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(8, 8 + arrowHeight, 8, 8);
    m_column->setSpacing(4);
    m_column->setSizeConstraint(QLayout::SetFixedSize);
}

void FilesPopover::pointAt(const QRect& anchor)
{
    adjustSize();
    const int tipX = anchor.center().x();
    int left = tipX - width() / 2;
    if (const QScreen* screen = QGuiApplication::screenAt(anchor.center())) {
        const QRect room = screen->availableGeometry();
        left = std::clamp(left, room.left(), std::max(room.left(), room.right() + 1 - width()));
    }
    m_arrowX = std::clamp(tipX - left, arrowWidth / 2 + 10,
                          std::max(arrowWidth / 2 + 10, width() - arrowWidth / 2 - 10));
    move(left, anchor.bottom() + 1);
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
    update();
}

QPainterPath FilesPopover::outline() const
{
    const QRectF body(0, arrowHeight, width(), height() - arrowHeight);
    QPainterPath path;
    path.addRoundedRect(body, 10, 10);
    QPainterPath arrow;
    arrow.moveTo(m_arrowX - arrowWidth / 2.0, arrowHeight + 0.5);
    arrow.lineTo(m_arrowX, 0);
    arrow.lineTo(m_arrowX + arrowWidth / 2.0, arrowHeight + 0.5);
    arrow.closeSubpath();
    return path.united(arrow);
}

void FilesPopover::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(outline(), IslandStyle::card());
}

void FilesPopover::resizeEvent(QResizeEvent*)
{
    setMask(QRegion(outline().toFillPolygon().toPolygon()));
}

QString FileChip::kind(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir())
        return tr("ПАПКА");
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? tr("ФАЙЛ") : suffix.toUpper();
}

FilesStrip::FilesStrip(std::function<void(const QString& path)> onRemove, QWidget* parent)
    : QWidget(parent), m_onRemove(std::move(onRemove)), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

FilesStrip::~FilesStrip()
{
    // The entries end their motions as they are hidden on the way out: no longer to this strip.
    for (StripEntry* entry : findChildren<StripEntry*>(Qt::FindDirectChildrenOnly))
        entry->disconnect(this);
}

void FilesStrip::setFiles(const QStringList& files)
{
    if (files == m_files && m_built)
        return;
    m_built = true;
    m_files = files;
    rebuild();
    if (isListShown())
        rebuildList();
}

QList<FileChip*> FilesStrip::chips() const
{
    QList<FileChip*> shown;
    for (const StripEntry* entry : m_entries)
        shown << entry->chip();
    return shown;
}

QList<StripEntry*> FilesStrip::leaving() const
{
    QList<StripEntry*> going;
    for (StripEntry* entry : findChildren<StripEntry*>(Qt::FindDirectChildrenOnly)) {
        if (entry->isLeaving() && !entry->isHidden())
            going << entry;
    }
    return going;
}

StripEntry* FilesStrip::entryOf(const QWidget* content) const
{
    for (StripEntry* entry : findChildren<StripEntry*>(Qt::FindDirectChildrenOnly)) {
        if (entry->content() == content)
            return entry;
    }
    return nullptr;
}

IslandButton* FilesStrip::counter() const
{
    return m_counterEntry && !m_counterEntry->isLeaving() ? m_counter : nullptr;
}

void FilesStrip::rebuild()
{
    // The strip itself comes and goes with its files: whether its place is on screen counts.
    const QWidget* host = parentWidget() ? parentWidget() : this;
    const std::optional<DSAnimation> curve = host->isVisible() ? std::optional(stripCurve()) : std::nullopt;
    const QStringList visible = m_files.size() > 2 ? m_files.mid(0, 1) : m_files;
    const int nameWidth = m_files.size() == 1 ? 160 : 90;
    QList<StripEntry*> kept;
    for (StripEntry* entry : m_entries) {
        if (visible.contains(entry->chip()->path()))
            kept << entry;
        else
            entry->leave(curve);
    }
    m_entries.clear();
    StripEntry* previous = nullptr;
    for (const QString& path : visible) {
        const auto known = std::find_if(kept.begin(), kept.end(),
                                        [&path](const StripEntry* e) { return e->chip()->path() == path; });
        StripEntry* entry = known != kept.end() ? *known : nullptr;
        if (entry) {
            entry->setNameWidth(nameWidth, curve);
        } else {
            auto* chip = new FileChip(path, nameWidth, [this, path] { m_onRemove(path); });
            entry = addEntry(chip, previous ? m_row->indexOf(previous) + 1 : 0, curve);
        }
        m_entries << entry;
        previous = entry;
    }
    updateCounter(curve);
    hideWhenEmpty();
    if (!m_files.isEmpty())
        setVisible(true);
    adjustSize();
    updateGeometry();
}

void FilesStrip::hideWhenEmpty()
{
    if (m_files.isEmpty() && leaving().isEmpty())
        setVisible(false);
}

StripEntry* FilesStrip::addEntry(QWidget* content, int index, const std::optional<DSAnimation>& curve)
{
    auto* entry = new StripEntry(content, this);
    m_row->insertWidget(index, entry);
    entry->setVisible(true);
    connect(entry, &StripEntry::gone, this, [this, entry] {
        if (entry == m_counterEntry) {
            m_counterEntry = nullptr;
            m_counter = nullptr;
        }
        m_row->removeWidget(entry);
        entry->deleteLater();
        hideWhenEmpty();
    });
    entry->enter(curve);
    return entry;
}

void FilesStrip::updateCounter(const std::optional<DSAnimation>& curve)
{
    if (m_files.size() < 3) {
        setListShown(false);
        if (m_counterEntry)
            m_counterEntry->leave(curve);
        return;
    }
    const QString count = QStringLiteral("+%1").arg(m_files.size() - 1);
    if (m_counterEntry) {
        m_counter->setText(count);
        m_counterEntry->enter(curve);
        return;
    }
    m_counter = new IslandButton(count);
    m_counter->setCapsule(28, 9);
    m_counter->setFontStyle(12, QFont::DemiBold);
    m_counter->setToolTip(tr("Все файлы"));
    lightCounter();
    connect(m_counter, &QAbstractButton::clicked, this, [this] { setListShown(!isListShown()); });
    m_counterEntry = addEntry(m_counter, m_row->count(), curve);
}

bool FilesStrip::isListShown() const
{
    return m_list && m_list->isVisible();
}

QList<FileChip*> FilesStrip::listedChips() const
{
    return m_list ? m_list->findChildren<FileChip*>() : QList<FileChip*>{};
}

void FilesStrip::setListShown(bool shown)
{
    if (!shown) {
        if (m_list)
            m_list->hide();
    } else if (counter()) {
        if (!m_list) {
            // A popup: a click outside closes it, as the platform does.
            m_list = new FilesPopover(this);
            m_list->installEventFilter(this);
        }
        rebuildList();
        m_list->show();
    }
    lightCounter();
}

void FilesStrip::lightCounter()
{
    if (!m_counter)
        return;
    const bool on = isListShown();
    m_counter->setLook(
        {IslandStyle::alpha(Qt::white, on ? 0.16 : 0.08), on ? Qt::white : IslandStyle::soft()});
}

bool FilesStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The platform closes the list on a click outside it.
    if (watched == m_list && event->type() == QEvent::Hide)
        lightCounter();
    return QWidget::eventFilter(watched, event);
}

void FilesStrip::rebuildList()
{
    QVBoxLayout* column = m_list->column();
    clearLayout(column);
    for (const QString& path : m_files) {
        column->addWidget(new FileChip(
            path, 220,
            [this, path] {
                const bool closes = m_files.size() <= 3;
                m_onRemove(path);
                if (closes)
                    setListShown(false);
            },
            m_list));
    }
    if (const IslandButton* button = counter())
        m_list->pointAt(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
}

DropZone::DropZone(QWidget* parent) : IslandSurface(parent)
{
    setSurface(IslandStyle::alpha(IslandStyle::lavender(), 0.16), 18);
    setBorder(IslandStyle::lavenderLight(), 1.5, {5 / 1.5, 4 / 1.5});
    setFixedHeight(160);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(26);
    layout->addStretch();
    auto* face = new GlowedFace(80, {128, 128}, 60, this);
    m_face = &face->face();
    m_face->setEmotion(FaceEmotion::surprised);
    layout->addWidget(face);
    auto* block = new QVBoxLayout;
    block->setSpacing(6);
    auto* title = new IslandText(16, QFont::DemiBold, Qt::white, this);
    title->setText(tr("Отпустите — файл получит агент"));
    block->addWidget(title);
    m_sentence = new IslandText(12, QFont::Normal, IslandStyle::dim(), this);
    m_sentence->setMaxLines(0);
    m_sentence->setMaximumWidth(380);
    block->addWidget(m_sentence);
    auto* kinds = new QHBoxLayout;
    kinds->setSpacing(5);
    kinds->setContentsMargins(0, 4, 0, 0);
    for (const QString& label : {QStringLiteral("PDF"), tr("Таблицы"), tr("Картинки"), tr("Код"),
                                 QStringLiteral("MD"), tr("Папки")}) {
        auto* chip = new IslandSurface(this);
        chip->setSurface(IslandStyle::alpha(Qt::white, 0.08), 8);
        chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        auto* chipLayout = new QHBoxLayout(chip);
        chipLayout->setContentsMargins(8, 3, 8, 3);
        auto* text = new IslandText(11, QFont::DemiBold, IslandStyle::soft(), chip);
        text->setText(label);
        chipLayout->addWidget(text);
        kinds->addWidget(chip);
    }
    kinds->addStretch();
    block->addLayout(kinds);
    auto* blockBox = new QWidget(this);
    blockBox->setLayout(block);
    blockBox->setMaximumWidth(380);
    layout->addWidget(blockBox);
    layout->addStretch();
    setProject({});
}

void DropZone::setProject(const QString& project)
{
    m_sentence->setText(tr("Он станет контекстом для «%1»: агент прочитает его перед ответом.").arg(project));
}
