/*
 * Builds the page of one meeting in the constructor and afterwards refreshes parts of it from the
 * store, which is asked for the meeting by id each time instead of a copy being kept. The first
 * show fills the notes draft and starts loading the media; later store changes go through
 * onMeetingsChanged. Tab content is thrown away and rebuilt by renderTab, so what must outlive a
 * tab, such as m_notesDraft and m_media, is held by the page. Work that can finish after the page
 * is gone holds guarded pointers and checks them before touching it.
 */
#include "Features/Meetings/MeetingDetailView.h"

#include "Features/Meetings/MeetingDownloads.h"
#include "Features/Meetings/MeetingReportTab.h"
#include "Features/Meetings/MeetingTitleBlock.h"
#include "Features/Meetings/MeetingTopBar.h"
#include "Features/Meetings/MeetingTranscriptTab.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Services/MeetingStore/SecretaryStore.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSUnderlineTabs.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"
#include "Shared/Styles/DSIcon.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kDetailColumnWidth = 805;
constexpr int kDetailLeading = 38;
constexpr int kDetailTrailing = 30;

// Centres a widget and caps its width. The column reaches its full 805 pixels once the band is 873
// wide (38 + 805 + 30); beyond that the two stretches share the surplus, and below it the column
// shrinks with the band.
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

} // namespace

// m_downloads keeps a reference to the context, so it is given the member and not the moved-from
// parameter, and m_context must stay declared before it. The page becomes its parent and so its
// owner.
MeetingDetailView::MeetingDetailView(SecretaryStore& store, MeetingPageContext context, QString meetingID,
                                     std::function<void()> onClose, std::function<void(QString)> onOpen,
                                     QWidget* parent)
    : QWidget(parent), m_store(&store), m_context(std::move(context)), m_meetingID(std::move(meetingID)),
      m_onClose(std::move(onClose)), m_onOpen(std::move(onOpen)),
      m_downloads(new MeetingDownloads(store, m_context, *this)), m_pageLayout(new QVBoxLayout(this))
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
    // Without a meeting the page stays blank: the widget pointers remain null and store changes
    // are not followed.
    if (!shown) {
        return;
    }
    MeetingTopBar::Actions actions;
    actions.close = [this] { m_onClose(); };
    actions.open = [this](const QString& id) { m_onOpen(id); };
    // The share action is left empty when the context cannot make a sheet.
    if (m_context.makeShareSheet) {
        actions.share = [this] { openShareSheet(); };
    }
    actions.remove = [this](const Meeting& meeting) { removeMeeting(meeting); };
    m_topBar = new MeetingTopBar(std::move(actions), *m_downloads, this);
    m_pageLayout->addWidget(m_topBar);
    // Has to follow the creation of m_topBar, which the progress handler uses without a null
    // check.
    connectDownloads();
    m_titleBlock = new MeetingTitleBlock(Color::hex(kPageBackground));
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
    // A player may come without a card; it is then still driven by seek, setDuration and setMedia,
    // but takes no room in the column.
    if (m_player && m_player->card()) {
        QWidget* card = m_player->card();
        m_columnLayout->addSpacing(6);
        m_columnLayout->addWidget(card);
        DSEnter::apply(card, DSEntrance::rise, 0.45, 0.08);
    }
    m_tabBar = buildTabBar(*shown);
    // The placeholder keeps the tab bar's place in the scrolling column, while the bar itself is a
    // child of the viewport and so does not scroll. Its height is fixed to the bar's size hint, so
    // the content below starts where the bar ends.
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
    // The bar is in no layout, so it has to be moved by hand: the two filters catch size and
    // layout changes, and the scroll bar signal catches scrolling.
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
    m_titleBlock->render(*shown);
    renderTab(*shown, true);
    m_lastDuration = shown->durationSeconds;
    // Connected last, so the slot can rely on the top bar, the title block and the tab content
    // being there.
    connect(&store, &SecretaryStore::meetingsChanged, this, &MeetingDetailView::onMeetingsChanged);
}

// If the store is already gone, meeting() gives nothing and saveNotes returns without writing.
MeetingDetailView::~MeetingDetailView()
{
    if (m_player) {
        m_player->pause();
    }
    saveNotes();
}

// The store is held by a QPointer, so this also gives nothing once the store is destroyed. Callers
// that get a meeting may therefore use m_store directly.
std::optional<Meeting> MeetingDetailView::meeting() const
{
    return m_store ? m_store->meeting(m_meetingID) : std::nullopt;
}

QList<Meeting> MeetingDetailView::siblingsOf(const QList<Meeting>& meetings, const QString& meetingID)
{
    const auto shown = std::find_if(meetings.begin(), meetings.end(),
                                    [&meetingID](const Meeting& meeting) { return meeting.id == meetingID; });
    // An id that is not in the list has no kind to compare with, so it gets no siblings.
    if (shown == meetings.end()) {
        return {};
    }
    QList<Meeting> siblings;
    const bool shared = shown->isShared();
    std::copy_if(meetings.begin(), meetings.end(), std::back_inserter(siblings),
                 [shared](const Meeting& meeting) { return meeting.isShared() == shared; });
    // The stable sort keeps meetings with the same start time in the list's order, so the step
    // from one to the next does not change between calls.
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
    // A page can be hidden and shown again. Only the first show loads the notes, otherwise a later
    // one would replace the draft with the stored text.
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
    // The draft is set before the editor's text, so the textChanged that follows finds the two
    // equal and setNotesDraft schedules no save.
    m_notesDraft = meeting.myNotes;
    if (m_notesEditor) {
        m_notesEditor->setPlainText(m_notesDraft);
    }
    renderCopyButton();
    // A QCoro task starts at once and keeps running after the returned object is dropped, so
    // nothing has to wait for it here.
    loadMedia();
}

QCoro::Task<> MeetingDetailView::loadMedia()
{
    // The page can be destroyed while the coroutine waits for the store. The guard, the store
    // pointer and the id live in the coroutine's own frame, and no member is touched after the
    // wait until the guard has been checked.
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
    // The top bar is drawn again because m_media is one of its inputs; the meeting is read afresh
    // since it may have changed or gone during the wait.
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
    // The duration is passed on only when the stored value changed, and it never shortens what the
    // player already has: with 3605 s in the player, a stored change from 0 to 3600 leaves 3605.
    if (m_player && shown->durationSeconds != m_lastDuration) {
        m_player->setDuration(std::max(m_player->duration(), shown->durationSeconds));
    }
    m_lastDuration = shown->durationSeconds;
    renderTopBar(*shown);
    m_titleBlock->render(*shown);
    // Rebuilding the notes tab would replace the editor under the user's hands and lose the cursor
    // and the undo history. The other tabs are rebuilt without their entrance animation.
    if (m_tab != Tab::notes) {
        renderTab(*shown, false);
    }
    renderCopyButton();
}

void MeetingDetailView::renderTopBar(const Meeting& meeting)
{
    m_topBar->render(meeting, siblings(), m_media);
}

void MeetingDetailView::openShareSheet()
{
    const std::optional<Meeting> shown = meeting();
    if (!shown || !m_context.makeShareSheet) {
        return;
    }
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    // The sheet's close callback may be called after the dialog has deleted itself on close, so it
    // holds a guarded pointer.
    QPointer<QDialog> weak(dialog);
    layout->addWidget(m_context.makeShareSheet(*shown, [weak] {
        if (weak) {
            weak->close();
        }
    }));
    dialog->open();
}

void MeetingDetailView::removeMeeting(const Meeting& meeting)
{
    // The store pointer is copied first because m_onClose may destroy this page; after that call
    // no member may be used.
    QPointer<SecretaryStore> store = m_store;
    m_onClose();
    if (store) {
        store->deleteMeeting(meeting);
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
    // A shared meeting offers no notes tab, and setTab refuses that tab as well.
    if (!meeting.isShared()) {
        tabs.append({QVariant::fromValue(int(Tab::notes)), tr("Мои заметки"), std::nullopt});
    }
    m_tabs = new DSUnderlineTabs(tabs, QVariant::fromValue(int(Tab::report)), 13.5, 26, bar);
    connect(m_tabs, &DSUnderlineTabs::selectionChanged, this,
            [this](const QVariant& value) { setTab(Tab(value.toInt())); });
    // The tabs and the buttons share one grid cell: the tabs fill it and the buttons lie over its
    // bottom right corner.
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
    // The bar follows the placeholder until that would leave the top edge, then stays at 0. With
    // the placeholder at y = 120 the bar is at 120; scrolled down by 300 the placeholder is at
    // -180 and the bar at 0.
    const QPoint origin = m_tabPlaceholder->mapTo(m_scroll->viewport(), QPoint(0, 0));
    m_tabBar->setGeometry(origin.x(), std::max(0, origin.y()), m_tabPlaceholder->width(),
                          m_tabPlaceholder->height());
    // The bar overlaps the scrolled content, so it has to be above it among the viewport's
    // children. It also needs an explicit show, as a widget given a new parent is hidden.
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
        // Queued, because the filter runs before the watched widget has handled the event and the
        // placeholder may not have its new position yet. The event itself is passed on, not
        // consumed.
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
    // m_tab has to change before the two render calls, which both read it.
    m_tab = tab;
    m_tabs->setSelection(QVariant::fromValue(int(tab)));
    renderTab(*shown, true);
    renderCopyButton();
}

void MeetingDetailView::renderTab(const Meeting& meeting, bool animate)
{
    QWidget* content = nullptr;
    // The old editor is deleted with the old content below, so the pointer is cleared first;
    // buildNotesTab sets it again for the notes tab.
    m_notesEditor = nullptr;
    if (m_tab == Tab::report) {
        // The callbacks copy the id and the shared flag and guard the page, since they run long
        // after the meeting passed in here has gone.
        QPointer<MeetingDetailView> self(this);
        MeetingReportTab::Actions actions;
        const QString id = meeting.id;
        const bool shared = meeting.isShared();
        actions.generateReport = [self, id] {
            if (self && self->m_store) {
                self->m_store->generateReport(id);
            }
        };
        // Tasks of a shared meeting cannot be ticked: the call is ignored.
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
    // replaceWidget hands back the old layout item, which the caller must delete, but leaves the
    // old widget alive; hence the second delete. The new content takes the same place in the
    // column.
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
    // The text comes from the draft, not the store, so edits not saved yet survive a change of
    // tab. It is set before textChanged is connected and so does not count as an edit.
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
    // Starting a running timer restarts it, so a burst of typing leads to one save: edits at 0 and
    // 500 ms are written at 1300 ms.
    m_notesSave.start();
}

void MeetingDetailView::saveNotes()
{
    const std::optional<Meeting> shown = meeting();
    // The timer, hiding and destruction can each ask for a save; the comparison skips the write
    // when the stored notes already match.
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
    // The notes are judged by the draft, so the button reacts while typing, before anything is
    // saved. Notes of blanks only do not count.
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
    // With the page as context object, Qt drops the timer's call if the page is destroyed within
    // the 1400 ms.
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
        // The disabled look is painted by hand at 35 % opacity. The copy needs the same device
        // pixel ratio as the icon, or the icon would be drawn at the wrong scale: 26 pixels at
        // ratio 2 cover 13 units, not 26.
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
    return MeetingDownloads::proposedMediaName(meeting, kind);
}

QString MeetingDetailView::proposedDocumentName(const Meeting& meeting, MeetingPageContext::DocumentKind kind)
{
    return MeetingDownloads::proposedDocumentName(meeting, kind);
}

void MeetingDetailView::download(const Meeting& meeting, MeetingPageContext::MediaKind kind)
{
    m_downloads->download(meeting, kind);
}

void MeetingDetailView::downloadDocument(const Meeting& meeting, MeetingPageContext::DocumentKind kind)
{
    m_downloads->downloadDocument(meeting, kind);
}

void MeetingDetailView::cancelExport()
{
    m_downloads->cancelExport();
}

bool MeetingDetailView::isExporting() const
{
    return m_downloads->isExporting();
}

std::optional<double> MeetingDetailView::exportProgress() const
{
    return m_downloads->exportProgress();
}

std::optional<QString> MeetingDetailView::exportError() const
{
    return m_downloads->exportError();
}

QMenu* MeetingDetailView::actionsMenu() const
{
    return m_topBar ? m_topBar->actionsMenu() : nullptr;
}

QWidget* MeetingDetailView::topBar() const
{
    return m_topBar;
}

void MeetingDetailView::connectDownloads()
{
    // A change of state draws the whole top bar again, while progress, which can come often,
    // updates just the notice. Both are passed on as exportStateChanged.
    connect(m_downloads, &MeetingDownloads::stateChanged, this, [this] {
        if (const std::optional<Meeting> shown = meeting()) {
            renderTopBar(*shown);
        }
        emit exportStateChanged();
    });
    connect(m_downloads, &MeetingDownloads::progressChanged, this, [this] {
        m_topBar->updateExportNotice();
        emit exportStateChanged();
    });
}
