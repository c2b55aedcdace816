#include "Features/AgentIsland/IslandFiles.h"

#include "Features/AgentIsland/AgentFace.h"
#include "Features/AgentIsland/IslandStyle.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

IslandButton* makeGhostButton(IslandButton::Symbol symbol, const QString& help, QWidget* parent)
{
    auto* button = new IslandButton({}, parent);
    button->setCircle(28);
    button->setSymbol(std::move(symbol), 14);
    button->setLook({IslandStyle::alpha(Qt::white, 0.08), IslandStyle::soft()});
    button->setHoverLook({IslandStyle::alpha(Qt::white, 0.14), Qt::white});
    button->setToolTip(help);
    return button;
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
    auto* name = new IslandText(12, QFont::Normal, IslandStyle::hex(0xE8E8EE), this);
    name->setElideMode(Qt::ElideMiddle);
    name->setMaximumWidth(nameWidth);
    QString shown = QFileInfo(path).fileName();
    if (shown.isEmpty())
        shown = QFileInfo(QDir::cleanPath(path)).fileName();
    name->setText(shown);
    layout->addWidget(name);
    auto* remove = new IslandButton(QStringLiteral("×"), this);
    remove->setCircle(22);
    remove->setFontStyle(14, QFont::Normal);
    remove->setLook({Qt::transparent, IslandStyle::muted()});
    remove->setToolTip(tr("Убрать"));
    connect(remove, &QAbstractButton::clicked, this, [onRemove = std::move(onRemove)] { onRemove(); });
    layout->addWidget(remove);
}

QString FileChip::kind(const QString& path)
{
    if (path.endsWith(QLatin1Char('/')) || QFileInfo(path).isDir())
        return QStringLiteral("ПАПКА");
    const QString suffix = QFileInfo(path).suffix();
    return suffix.isEmpty() ? QStringLiteral("ФАЙЛ") : suffix.toUpper();
}

FilesStrip::FilesStrip(std::function<void(const QString& path)> onRemove, QWidget* parent)
    : QWidget(parent), m_onRemove(std::move(onRemove)), m_row(new QHBoxLayout(this))
{
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(4);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilesStrip::setFiles(const QStringList& files)
{
    if (files == m_files && m_row->count() > 0)
        return;
    m_files = files;
    rebuild();
    if (isListShown())
        rebuildList();
}

QList<FileChip*> FilesStrip::chips() const
{
    return findChildren<FileChip*>(Qt::FindDirectChildrenOnly);
}

void FilesStrip::rebuild()
{
    QStringList shownBefore;
    for (const FileChip* chip : chips())
        shownBefore << chip->path();
    clearLayout(m_row);
    m_counter = nullptr;
    const QStringList visible = m_files.size() > 2 ? m_files.mid(0, 1) : m_files;
    for (const QString& path : visible) {
        auto* chip = new FileChip(
            path, m_files.size() == 1 ? 160 : 90, [this, path] { m_onRemove(path); }, this);
        m_row->addWidget(chip);
        // A chip that comes in fades in with the strip's ease-out.
        if (!shownBefore.contains(path) && isVisible())
            fadeIn(chip, 200);
    }
    if (m_files.size() < 3) {
        setListShown(false);
    } else {
        m_counter = new IslandButton(QStringLiteral("+%1").arg(m_files.size() - 1), this);
        m_counter->setCapsule(28, 9);
        m_counter->setFontStyle(12, QFont::DemiBold);
        m_counter->setToolTip(tr("Все файлы"));
        lightCounter();
        connect(m_counter, &QAbstractButton::clicked, this, [this] { setListShown(!isListShown()); });
        m_row->addWidget(m_counter);
    }
    adjustSize();
    updateGeometry();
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
    } else if (m_counter) {
        if (!m_list) {
            // A popup: a click outside closes it, as the platform does.
            m_list = new QWidget(this, Qt::Popup | Qt::FramelessWindowHint);
            m_list->setAttribute(Qt::WA_StyledBackground);
            m_list->setStyleSheet(QStringLiteral("background: %1;").arg(IslandStyle::card().name()));
            auto* column = new QVBoxLayout(m_list);
            column->setContentsMargins(8, 8, 8, 8);
            column->setSpacing(4);
            m_list->installEventFilter(this);
        }
        rebuildList();
        m_list->adjustSize();
        m_list->move(m_counter->mapToGlobal(QPoint(0, m_counter->height() + 4)));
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
    auto* column = static_cast<QVBoxLayout*>(m_list->layout());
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
    m_list->adjustSize();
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
