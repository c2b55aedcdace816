#include "Features/Meetings/MeetingDetailView.h"

#include "Features/Meetings/MeetingExportName.h"
#include "Features/Meetings/MeetingReportTab.h"
#include "Features/Meetings/MeetingTranscriptTab.h"
#include "Features/Meetings/PersonAvatar.h"
#include "Features/Meetings/RoundHoverButton.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"

#include <QDialog>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDetailColumnWidth = 805;
constexpr int kDetailLeading = 38;
constexpr int kDetailTrailing = 30;

QWidget* detailColumn(QWidget* inner)
{
    auto* band = new QWidget;
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(kDetailLeading, 0, kDetailTrailing, 0);
    row->setSpacing(0);
    inner->setMaximumWidth(kDetailColumnWidth);
    inner->setSizePolicy(QSizePolicy::Expanding, inner->sizePolicy().verticalPolicy());
    row->addStretch(0);
    row->addWidget(inner, 1);
    row->addStretch(0);
    return band;
}

QPushButton* detailIconButton(const QString& symbol, const QString& help, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; }"));
    button->setIcon(QIcon(DSIcon::pixmap(symbol, 13, DSColors::dsSecondary(), 2)));
    button->setToolTip(help);
    return button;
}

QAction* detailMenuAction(QMenu* menu, const QString& title, bool enabled)
{
    QAction* action = menu->addAction(title);
    action->setEnabled(enabled);
    return action;
}

} // namespace

MeetingDetailView::MeetingDetailView(SecretaryStore& store, MeetingPageContext context, QString meetingID,
                                     std::function<void()> onClose, std::function<void(QString)> onOpen,
                                     QWidget* parent)
    : QWidget(parent), m_store(&store), m_context(std::move(context)), m_meetingID(std::move(meetingID)),
      m_onClose(std::move(onClose)), m_onOpen(std::move(onOpen)), m_pageLayout(new QVBoxLayout(this))
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Color::hex(kPageBackground));
    setPalette(palette);
    m_pageLayout->setContentsMargins(0, 0, 0, 0);
    m_pageLayout->setSpacing(0);
    m_notesSave.setSingleShot(true);
    m_notesSave.setInterval(kNotesSaveDelayMs);
    connect(&m_notesSave, &QTimer::timeout, this, &MeetingDetailView::saveNotes);

    const std::optional<Meeting> shown = meeting();
    if (!shown) {
        return;
    }
    m_topBar = new QWidget(this);
    m_pageLayout->addWidget(m_topBar);
    m_titleBlock = new QWidget;
    m_pageLayout->addWidget(detailColumn(m_titleBlock));

    m_scroll = new QScrollArea(this);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* column = new QWidget;
    m_columnLayout = new QVBoxLayout(column);
    m_columnLayout->setContentsMargins(0, 0, 0, 24);
    m_columnLayout->setSpacing(0);
    if (m_context.makePlayer) {
        m_player = m_context.makePlayer(*shown);
    }
    if (m_player && m_player->card()) {
        QWidget* card = m_player->card();
        m_columnLayout->addSpacing(6);
        m_columnLayout->addWidget(card);
        DSEnter::apply(card, DSEntrance::rise, 0.45, 0.08);
    }
    m_tabBar = buildTabBar(*shown);
    m_tabPlaceholder = new QWidget;
    m_tabPlaceholder->setFixedHeight(m_tabBar->sizeHint().height());
    m_columnLayout->addWidget(m_tabPlaceholder);
    m_tabContent = new QWidget;
    m_columnLayout->addWidget(m_tabContent);
    m_columnLayout->addStretch(1);
    auto* holder = detailColumn(column);
    holder->setAutoFillBackground(false);
    m_scroll->setWidget(holder);
    m_tabBar->setParent(m_scroll->viewport());
    m_scroll->viewport()->installEventFilter(this);
    holder->installEventFilter(this);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, &MeetingDetailView::placeTabBar);
    m_pageLayout->addWidget(m_scroll, 1);
    if (m_context.makeChatDock) {
        if (QWidget* dock = m_context.makeChatDock(*shown)) {
            m_pageLayout->addWidget(dock);
        }
    }

    renderTopBar(*shown);
    renderTitleBlock(*shown);
    renderTab(*shown, true);
    m_lastDuration = shown->durationSeconds;
    connect(&store, &SecretaryStore::meetingsChanged, this, &MeetingDetailView::onMeetingsChanged);
}

MeetingDetailView::~MeetingDetailView()
{
    if (m_player) {
        m_player->pause();
    }
    saveNotes();
}

std::optional<Meeting> MeetingDetailView::meeting() const
{
    return m_store ? m_store->meeting(m_meetingID) : std::nullopt;
}

QList<Meeting> MeetingDetailView::siblingsOf(const QList<Meeting>& meetings, const QString& meetingID)
{
    const auto shown = std::find_if(meetings.begin(), meetings.end(),
                                    [&meetingID](const Meeting& meeting) { return meeting.id == meetingID; });
    if (shown == meetings.end()) {
        return {};
    }
    QList<Meeting> siblings;
    const bool shared = shown->isShared();
    std::copy_if(meetings.begin(), meetings.end(), std::back_inserter(siblings),
                 [shared](const Meeting& meeting) { return meeting.isShared() == shared; });
    std::stable_sort(siblings.begin(), siblings.end(),
                     [](const Meeting& a, const Meeting& b) { return a.startedAt > b.startedAt; });
    return siblings;
}

QList<Meeting> MeetingDetailView::siblings() const
{
    return m_store ? siblingsOf(m_store->meetings(), m_meetingID) : QList<Meeting>{};
}

void MeetingDetailView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_appeared) {
        return;
    }
    m_appeared = true;
    if (const std::optional<Meeting> shown = meeting()) {
        appear(*shown);
    }
}

// Leaving the screen pauses playback and saves a changed draft at once.
void MeetingDetailView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    if (m_player) {
        m_player->pause();
    }
    saveNotes();
}

void MeetingDetailView::appear(const Meeting& meeting)
{
    if (m_player) {
        m_player->setDuration(meeting.durationSeconds);
    }
    m_notesDraft = meeting.myNotes;
    if (m_notesEditor) {
        m_notesEditor->setPlainText(m_notesDraft);
    }
    renderCopyButton();
    loadMedia();
}

QCoro::Task<> MeetingDetailView::loadMedia()
{
    QPointer self(this);
    QPointer<SecretaryStore> store = m_store;
    if (!store) {
        co_return;
    }
    const QString id = m_meetingID;
    MeetingPlayback playback = co_await store->playback(id);
    if (!self) {
        co_return;
    }
    m_media = playback;
    if (m_player) {
        m_player->setMedia(playback);
    }
    if (const std::optional<Meeting> shown = meeting()) {
        renderTopBar(*shown);
    }
}

void MeetingDetailView::onMeetingsChanged()
{
    const std::optional<Meeting> shown = meeting();
    if (!shown) {
        return;
    }
    if (m_player && shown->durationSeconds != m_lastDuration) {
        m_player->setDuration(std::max(m_player->duration(), shown->durationSeconds));
    }
    m_lastDuration = shown->durationSeconds;
    renderTopBar(*shown);
    renderTitleBlock(*shown);
    if (m_tab != Tab::notes) {
        renderTab(*shown, false);
    }
    renderCopyButton();
}

void MeetingDetailView::renderTopBar(const Meeting& meeting)
{
    delete m_topBar->layout();
    qDeleteAll(m_topBar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    m_menu = nullptr;
    auto* row = new QHBoxLayout(m_topBar);
    row->setContentsMargins(38, 22, 30, 10);
    row->setSpacing(6);

    auto* back = new RoundHoverButton(QStringLiteral("chevron.left"), tr("Все записи"), 12.5, QFont::Medium,
                                      12, m_topBar);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [this] { m_onClose(); });
    row->addWidget(back);
    row->addStretch(1);

    const QList<Meeting> neighbours =
        siblingsOf(m_store ? m_store->meetings() : QList<Meeting>{}, m_meetingID);
    const auto current = std::find_if(neighbours.begin(), neighbours.end(),
                                      [this](const Meeting& m) { return m.id == m_meetingID; });
    const qsizetype index = current == neighbours.end() ? -1 : current - neighbours.begin();
    const std::optional<QString> previousID =
        index > 0 ? std::optional(neighbours[index - 1].id) : std::nullopt;
    const std::optional<QString> nextID =
        index >= 0 && index < neighbours.size() - 1 ? std::optional(neighbours[index + 1].id) : std::nullopt;
    const auto stepButton = [this, row](const QString& symbol, const QString& help, const QString& name,
                                        const std::optional<QString>& target) {
        auto* button = new RoundHoverButton(symbol, {}, 11, QFont::DemiBold, 0, m_topBar);
        button->setObjectName(name);
        button->setToolTip(help);
        button->setEnabled(target.has_value());
        if (!target) {
            auto* dim = new QGraphicsOpacityEffect(button);
            dim->setOpacity(0.35);
            button->setGraphicsEffect(dim);
        }
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (target) {
                m_onOpen(*target);
            }
        });
        row->addWidget(button);
    };
    stepButton(QStringLiteral("chevron.up"), tr("Предыдущая запись"), QStringLiteral("previous"), previousID);
    stepButton(QStringLiteral("chevron.down"), tr("Следующая запись"), QStringLiteral("next"), nextID);

    auto* separator = new QWidget(m_topBar);
    separator->setFixedSize(9, 18);
    separator->setAttribute(Qt::WA_StyledBackground);
    QColor line = DSColors::dsLineBase();
    line.setAlphaF(0.14);
    separator->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 transparent, "
                       "stop:0.47 transparent, stop:0.47 %1, stop:0.53 %1, stop:0.53 transparent, "
                       "stop:1 transparent);")
            .arg(line.name(QColor::HexArgb)));
    row->addWidget(separator);

    const bool linkOn = meeting.shareURL.has_value();
    auto* share =
        new DSButton(linkOn ? tr("Доступ по ссылке") : tr("Поделиться"), DSSecondaryButtonStyle{},
                     linkOn ? QStringLiteral("link") : QStringLiteral("square.and.arrow.up"), m_topBar);
    share->setObjectName(QStringLiteral("share"));
    share->setToolTip(tr("Поделиться встречей"));
    const bool canShare = !meeting.isShared() && static_cast<bool>(m_context.makeShareSheet);
    share->setEnabled(canShare);
    share->setOpacity(canShare ? 1.0 : 0.4);
    connect(share, &QAbstractButton::clicked, this, [this] {
        const std::optional<Meeting> shown = this->meeting();
        if (!shown || !m_context.makeShareSheet) {
            return;
        }
        auto* dialog = new QDialog(this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        auto* layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        QPointer<QDialog> weak(dialog);
        layout->addWidget(m_context.makeShareSheet(*shown, [weak] {
            if (weak) {
                weak->close();
            }
        }));
        dialog->open();
    });
    row->addWidget(share);

    if (m_exporting) {
        auto* notice = new QWidget(m_topBar);
        notice->setObjectName(QStringLiteral("exportNotice"));
        auto* noticeRow = new QHBoxLayout(notice);
        noticeRow->setContentsMargins(4, 0, 4, 0);
        noticeRow->setSpacing(6);
        noticeRow->addWidget(new ActivitySpinner(14, notice));
        m_exportNotice = new DSLabel(exportNoticeText(), DSTextStyle::hint, DSColors::dsSecondary(), notice);
        noticeRow->addWidget(m_exportNotice);
        auto* cancel = new QToolButton(notice);
        cancel->setObjectName(QStringLiteral("cancelExport"));
        cancel->setFixedSize(18, 18);
        cancel->setAutoRaise(true);
        cancel->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
        cancel->setIcon(
            QIcon(DSIcon::pixmap(QStringLiteral("xmark"), 10, DSColors::dsSecondary(), 2, QFont::DemiBold)));
        cancel->setToolTip(tr("Отменить"));
        cancel->setAccessibleName(tr("Отменить"));
        connect(cancel, &QToolButton::clicked, this, &MeetingDetailView::cancelExport);
        noticeRow->addWidget(cancel);
        row->addWidget(notice);
    }

    auto* menuButton = new QToolButton(m_topBar);
    menuButton->setObjectName(QStringLiteral("actions"));
    menuButton->setFixedSize(30, 30);
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                             "QToolButton::menu-indicator { image: none; width: 0; }"));
    menuButton->setIcon(
        QIcon(DSIcon::pixmap(QStringLiteral("ellipsis"), 13, DSColors::dsText(), 2, QFont::DemiBold)));
    m_menu = new QMenu(menuButton);
    if (meeting.isShared()) {
        m_menu->addAction(tr("Поделился: %1").arg(meeting.sharedBy.value_or(QString())));
    } else {
        QMenu* downloads = m_menu->addMenu(
            QIcon(DSIcon::pixmap(QStringLiteral("arrow.down.circle"), 13, DSColors::dsText(), 2)),
            tr("Скачать"));
        downloads->setEnabled(!m_exporting);
        const bool exportsMedia = static_cast<bool>(m_context.exportMedia);
        const bool exportsDocuments = static_cast<bool>(m_context.exportDocument);
        QAction* audio = detailMenuAction(downloads, tr("Аудио (.m4a)"),
                                          exportsMedia && m_media && !m_media->audio.isEmpty());
        connect(audio, &QAction::triggered, this,
                [this, meeting] { download(meeting, MeetingPageContext::MediaKind::audio); });
        if (m_media && !m_media->videos.isEmpty()) {
            QAction* video = detailMenuAction(downloads, tr("Видео со звуком (.mp4)"), exportsMedia);
            connect(video, &QAction::triggered, this,
                    [this, meeting] { download(meeting, MeetingPageContext::MediaKind::video); });
        }
        downloads->addSeparator();
        QAction* report = detailMenuAction(downloads, tr("Протокол (.pdf)"),
                                           exportsDocuments && meeting.report.has_value());
        connect(report, &QAction::triggered, this,
                [this, meeting] { downloadDocument(meeting, MeetingPageContext::DocumentKind::report); });
        QAction* transcript = detailMenuAction(downloads, tr("Расшифровка (.pdf)"),
                                               exportsDocuments && !meeting.transcript.isEmpty());
        connect(transcript, &QAction::triggered, this,
                [this, meeting] { downloadDocument(meeting, MeetingPageContext::DocumentKind::transcript); });
        m_menu->addSeparator();
        QAction* remove =
            m_menu->addAction(QIcon(DSIcon::pixmap(QStringLiteral("trash"), 13, DSColors::dsDanger(), 2)),
                              tr("Удалить запись"));
        connect(remove, &QAction::triggered, this, [this, meeting] {
            QPointer<SecretaryStore> store = m_store;
            m_onClose();
            if (store) {
                store->deleteMeeting(meeting);
            }
        });
    }
    menuButton->setMenu(m_menu);
    row->addWidget(menuButton);
}

void MeetingDetailView::renderTitleBlock(const Meeting& meeting)
{
    const bool first = m_titleBlock->layout() == nullptr;
    delete m_titleBlock->layout();
    qDeleteAll(m_titleBlock->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* column = new QVBoxLayout(m_titleBlock);
    column->setContentsMargins(0, 14, 0, 16);
    column->setSpacing(12);
    QFont titleFont = KSFont::ksSystem(34, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.51);
    auto* title = new ElidedTextLabel(titleFont, DSColors::dsInk(), m_titleBlock);
    title->setObjectName(QStringLiteral("meetingTitle"));
    title->setText(meeting.title);
    column->addWidget(title);
    auto* metaRow = new QWidget(m_titleBlock);
    auto* row = new QHBoxLayout(metaRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* meta = new DSLabel(MeetingFormat::fullMeta(meeting), metaRow);
    meta->setObjectName(QStringLiteral("meetingMeta"));
    meta->setExplicitFont(KSFont::ksSystem(12.5));
    meta->setColor(DSColors::dsSecondary());
    meta->setWrapping(true);
    row->addWidget(meta);
    // Each avatar overlaps the one before it by 5 pt and is drawn over it.
    auto* avatars = new QWidget(metaRow);
    avatars->setObjectName(QStringLiteral("participants"));
    const qsizetype count = meeting.participants.size();
    avatars->setFixedSize(count == 0 ? 0 : int(22 + (count - 1) * 17), 22);
    for (qsizetype i = 0; i < count; ++i) {
        const MeetingPerson& person = meeting.participants[i];
        auto* avatar = new PersonAvatar(person, 22, avatars);
        avatar->setRing(Color::hex(kPageBackground));
        avatar->setToolTip(person.name.toHtmlEscaped());
        avatar->move(int(i * 17), 0);
    }
    row->addWidget(avatars);
    row->addStretch(1);
    column->addWidget(metaRow);
    if (first) {
        DSEnter::apply(title, DSEntrance::rise, 0.45, 0);
        DSEnter::apply(metaRow, DSEntrance::rise, 0.45, 0.05);
    }
}

QWidget* MeetingDetailView::buildTabBar(const Meeting& meeting)
{
    auto* bar = new QWidget;
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, Color::hex(kPageBackground));
    bar->setPalette(palette);
    auto* grid = new QGridLayout(bar);
    grid->setContentsMargins(0, 24, 0, 0);
    QList<DSTab> tabs{{QVariant::fromValue(int(Tab::report)), tr("Протокол"), std::nullopt},
                      {QVariant::fromValue(int(Tab::transcript)), tr("Расшифровка"), std::nullopt}};
    if (!meeting.isShared()) {
        tabs.append({QVariant::fromValue(int(Tab::notes)), tr("Мои заметки"), std::nullopt});
    }
    m_tabs = new DSUnderlineTabs(tabs, QVariant::fromValue(int(Tab::report)), 13.5, 26, bar);
    connect(m_tabs, &DSUnderlineTabs::selectionChanged, this,
            [this](const QVariant& value) { setTab(Tab(value.toInt())); });
    grid->addWidget(m_tabs, 0, 0);
    auto* buttons = new QWidget(bar);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, 0, 0, 11);
    row->setSpacing(16);
    m_copyButton = detailIconButton(QStringLiteral("doc.on.doc"), tr("Скопировать"), buttons);
    m_copyButton->setObjectName(QStringLiteral("copy"));
    connect(m_copyButton, &QAbstractButton::clicked, this, &MeetingDetailView::copyTab);
    row->addWidget(m_copyButton);
    // Reporting a problem with a meeting has no destination yet: the flag only stands in its place.
    auto* flag = detailIconButton(QStringLiteral("flag"), tr("Репорт"), buttons);
    row->addWidget(flag);
    grid->addWidget(buttons, 0, 0, Qt::AlignRight | Qt::AlignBottom);
    DSEnter::apply(bar, DSEntrance::fade, 0.45, 0.1);
    return bar;
}

void MeetingDetailView::placeTabBar()
{
    if (!m_tabBar || !m_tabPlaceholder) {
        return;
    }
    const QPoint origin = m_tabPlaceholder->mapTo(m_scroll->viewport(), QPoint(0, 0));
    m_tabBar->setGeometry(origin.x(), std::max(0, origin.y()), m_tabPlaceholder->width(),
                          m_tabPlaceholder->height());
    m_tabBar->raise();
    m_tabBar->show();
}

void MeetingDetailView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeTabBar();
}

bool MeetingDetailView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move ||
        event->type() == QEvent::LayoutRequest) {
        QMetaObject::invokeMethod(this, &MeetingDetailView::placeTabBar, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void MeetingDetailView::setTab(Tab tab)
{
    const std::optional<Meeting> shown = meeting();
    if (!shown || (tab == Tab::notes && shown->isShared())) {
        return;
    }
    m_tab = tab;
    m_tabs->setSelection(QVariant::fromValue(int(tab)));
    renderTab(*shown, true);
    renderCopyButton();
}

void MeetingDetailView::renderTab(const Meeting& meeting, bool animate)
{
    QWidget* content = nullptr;
    m_notesEditor = nullptr;
    if (m_tab == Tab::report) {
        QPointer<MeetingDetailView> self(this);
        MeetingReportTab::Actions actions;
        const QString id = meeting.id;
        const bool shared = meeting.isShared();
        actions.generateReport = [self, id] {
            if (self && self->m_store) {
                self->m_store->generateReport(id);
            }
        };
        actions.toggleTask = [self, id, shared](const QString& taskID) {
            if (self && self->m_store && !shared) {
                self->m_store->toggleTask(id, taskID);
            }
        };
        actions.seek = [self](qint64 seconds) {
            if (self) {
                self->seek(seconds);
            }
        };
        content = new MeetingReportTab(meeting, std::move(actions), animate);
    } else if (m_tab == Tab::transcript) {
        QPointer<MeetingDetailView> self(this);
        content = new MeetingTranscriptTab(
            meeting,
            [self](qint64 seconds) {
                if (self) {
                    self->seek(seconds);
                }
            },
            animate, m_store && m_store->isMock());
    } else {
        content = buildNotesTab();
    }
    delete m_columnLayout->replaceWidget(m_tabContent, content);
    delete m_tabContent;
    m_tabContent = content;
}

QWidget* MeetingDetailView::buildNotesTab()
{
    auto* tab = new QWidget;
    auto* layout = new QVBoxLayout(tab);
    layout->setContentsMargins(0, 20, 0, 0);
    m_notesEditor = new QPlainTextEdit(tab);
    m_notesEditor->setObjectName(QStringLiteral("notesEditor"));
    m_notesEditor->setFrameShape(QFrame::NoFrame);
    m_notesEditor->setMinimumHeight(320);
    m_notesEditor->setFont(KSFont::ksSystem(14.5));
    m_notesEditor->setPlaceholderText(tr("Ваши мысли по встрече…"));
    m_notesEditor->viewport()->setAutoFillBackground(false);
    m_notesEditor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                                     .arg(DSColors::dsText().name()));
    m_notesEditor->setPlainText(m_notesDraft);
    connect(m_notesEditor, &QPlainTextEdit::textChanged, this, [this] {
        if (m_notesEditor) {
            setNotesDraft(m_notesEditor->toPlainText());
        }
    });
    layout->addWidget(m_notesEditor);
    DSEnter::apply(tab, DSEntrance::rise, 0.35, 0);
    return tab;
}

void MeetingDetailView::setNotesDraft(const QString& draft)
{
    if (draft == m_notesDraft) {
        return;
    }
    m_notesDraft = draft;
    scheduleNotesSave();
    renderCopyButton();
}

void MeetingDetailView::scheduleNotesSave()
{
    m_notesSave.start();
}

void MeetingDetailView::saveNotes()
{
    const std::optional<Meeting> shown = meeting();
    if (!shown || shown->myNotes == m_notesDraft) {
        return;
    }
    m_store->updateNotes(shown->id, m_notesDraft);
}

bool MeetingDetailView::canCopyTab() const
{
    const std::optional<Meeting> shown = meeting();
    if (!shown) {
        return false;
    }
    switch (m_tab) {
    case Tab::report:
        return shown->report.has_value();
    case Tab::transcript:
        return !shown->transcript.isEmpty();
    case Tab::notes:
        return !m_notesDraft.trimmed().isEmpty();
    }
    return false;
}

void MeetingDetailView::copyTab()
{
    const std::optional<Meeting> shown = meeting();
    if (!shown || !m_context.clipboard) {
        return;
    }
    switch (m_tab) {
    case Tab::report:
        MeetingFormat::copyReport(*shown, *m_context.clipboard);
        break;
    case Tab::transcript:
        MeetingFormat::copyTranscript(*shown, *m_context.clipboard);
        break;
    case Tab::notes:
        MeetingFormat::copy(m_notesDraft, *m_context.clipboard);
        break;
    }
    setCopied(true);
    QTimer::singleShot(kCopiedMs, this, [this] { setCopied(false); });
}

void MeetingDetailView::setCopied(bool copied)
{
    m_copied = copied;
    renderCopyButton();
}

void MeetingDetailView::renderCopyButton()
{
    if (!m_copyButton) {
        return;
    }
    const bool enabled = canCopyTab();
    m_copyButton->setEnabled(enabled);
    const QColor color = m_copied ? DSColors::dsSuccess() : DSColors::dsSecondary();
    QPixmap icon =
        DSIcon::pixmap(m_copied ? QStringLiteral("checkmark") : QStringLiteral("doc.on.doc"), 13, color, 2);
    if (!enabled) {
        QPixmap faded(icon.size());
        faded.setDevicePixelRatio(icon.devicePixelRatio());
        faded.fill(Qt::transparent);
        QPainter painter(&faded);
        painter.setOpacity(0.35);
        painter.drawPixmap(0, 0, icon);
        painter.end();
        icon = faded;
    }
    m_copyButton->setIcon(QIcon(icon));
}

void MeetingDetailView::seek(qint64 seconds)
{
    if (m_player) {
        m_player->seek(seconds);
    }
}

QString MeetingDetailView::proposedMediaName(const Meeting& meeting, MeetingPageContext::MediaKind kind)
{
    return MeetingExportName::media(meeting.title, kind == MeetingPageContext::MediaKind::audio
                                                       ? QStringLiteral("m4a")
                                                       : QStringLiteral("mp4"));
}

QString MeetingDetailView::proposedDocumentName(const Meeting& meeting, MeetingPageContext::DocumentKind kind)
{
    return MeetingExportName::document(
        meeting.title, kind == MeetingPageContext::DocumentKind::report ? tr("протокол") : tr("расшифровка"));
}

void MeetingDetailView::download(const Meeting& meeting, MeetingPageContext::MediaKind kind)
{
    if (!m_context.chooseSavePath || !m_context.exportMedia) {
        return;
    }
    const QString filter = kind == MeetingPageContext::MediaKind::audio ? tr("Аудио MPEG-4 (*.m4a)")
                                                                        : tr("Видео MPEG-4 (*.mp4)");
    const std::optional<QString> path =
        m_context.chooseSavePath(this, proposedMediaName(meeting, kind), filter);
    if (!path) {
        return;
    }
    m_exporting = true;
    m_exportShare.reset();
    m_exportCancel = CancelToken();
    renderTopBar(meeting);
    emit exportStateChanged();
    exportMedia(meeting, kind, *path);
}

void MeetingDetailView::cancelExport()
{
    m_exportCancel.cancel();
}

void MeetingDetailView::setExportProgress(double share)
{
    m_exportShare = share;
    if (m_exportNotice) {
        m_exportNotice->setText(exportNoticeText());
    }
    emit exportStateChanged();
}

QString MeetingDetailView::exportNoticeText() const
{
    if (!m_exportShare) {
        return tr("Готовим файл…");
    }
    return tr("Готовим файл… %1 %").arg(qRound(*m_exportShare * 100));
}

QCoro::Task<> MeetingDetailView::exportMedia(Meeting meeting, MeetingPageContext::MediaKind kind,
                                             QString path)
{
    QPointer self(this);
    QPointer<SecretaryStore> store = m_store;
    auto exporter = m_context.exportMedia;
    auto reveal = m_context.revealFile;
    const CancelToken cancel = m_exportCancel;
    std::function<void(double)> progress = [self](double share) {
        if (self) {
            self->setExportProgress(share);
        }
    };
    std::optional<QString> error;
    if (store) {
        const QString id = meeting.id;
        MeetingPlayback playback = co_await store->playback(id);
        error = co_await exporter(std::move(playback), kind, path, std::move(progress), cancel);
    }
    const bool written = store && !error && !cancel.isCancelled();
    if (written && reveal) {
        reveal(path);
    }
    if (!self) {
        co_return;
    }
    if (error) {
        setExportError(error);
    }
    m_exporting = false;
    m_exportShare.reset();
    if (const std::optional<Meeting> shown = this->meeting()) {
        renderTopBar(*shown);
    }
    emit exportStateChanged();
}

void MeetingDetailView::downloadDocument(const Meeting& meeting, MeetingPageContext::DocumentKind kind)
{
    if (!m_context.chooseSavePath || !m_context.exportDocument) {
        return;
    }
    const std::optional<QString> path =
        m_context.chooseSavePath(this, proposedDocumentName(meeting, kind), tr("Документ PDF (*.pdf)"));
    if (!path) {
        return;
    }
    if (const std::optional<QString> error = m_context.exportDocument(meeting, kind, *path)) {
        setExportError(error);
        return;
    }
    if (m_context.revealFile) {
        m_context.revealFile(*path);
    }
}

void MeetingDetailView::setExportError(std::optional<QString> error)
{
    m_exportError = std::move(error);
    emit exportStateChanged();
    if (m_exportError) {
        showExportError();
    }
}

void MeetingDetailView::showExportError()
{
    auto* alert = new QMessageBox(QMessageBox::Warning, tr("Не удалось скачать"), {}, QMessageBox::Ok, this);
    alert->setObjectName(QStringLiteral("exportAlert"));
    alert->setTextFormat(Qt::PlainText);
    alert->setText(tr("Не удалось скачать") + QLatin1Char('\n') + m_exportError.value_or(QString()));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    connect(alert, &QMessageBox::finished, this, [this] {
        m_exportError.reset();
        emit exportStateChanged();
    });
    alert->open();
}
