/*
 * Rebuilds the whole bar from a meeting, its siblings and its playback media on each `render`,
 * passing one row layout through the `add…` helpers, whose call order is the order on screen.
 * Clicks leave through the callbacks in `m_actions` or go to the downloads object, which is also
 * asked whether an export runs and what can be exported. Between renders only the export notice's
 * text changes, through `updateExportNotice`.
 */
#include "Features/Meetings/MeetingTopBar.h"

#include "Features/Meetings/MeetingDownloads.h"
#include "Features/Meetings/RoundHoverButton.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Styles/Controls/DSButton.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

QAction* topBarMenuAction(QMenu* menu, const QString& title, bool enabled)
{
    QAction* action = menu->addAction(title);
    action->setEnabled(enabled);
    return action;
}

QToolButton* plainToolButton(const QString& objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    return button;
}

} // namespace

// The downloads object is held by reference and `render` reads it each time, so it must still
// exist at every render.
MeetingTopBar::MeetingTopBar(Actions actions, MeetingDownloads& downloads, QWidget* parent)
    : QWidget(parent), m_actions(std::move(actions)), m_downloads(downloads)
{}

void MeetingTopBar::render(const Meeting& meeting, const QList<Meeting>& siblings,
                           const std::optional<MeetingPlayback>& media)
{
    // The layout goes first because a second one cannot be installed while it is there. It does
    // not own the widgets, so they are deleted separately.
    delete layout();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    // The old menu was a child of the deleted actions button, so this pointer would dangle.
    // `m_exportNotice` needs no such reset, as a QPointer clears itself.
    m_menu = nullptr;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(38, 22, 30, 10);
    row->setSpacing(6);

    auto* back =
        new RoundHoverButton(QStringLiteral("chevron.left"), tr("Все записи"), 12.5, QFont::Medium, 12, this);
    back->setObjectName(QStringLiteral("back"));
    connect(back, &QAbstractButton::clicked, this, [this] { m_actions.close(); });
    row->addWidget(back);
    row->addStretch(1);
    addStepButtons(row, meeting, siblings);
    addSeparator(row);
    addShareButton(row, meeting);
    // Checked only during a render, so the notice appears or disappears with the next `render`
    // after an export starts or ends.
    if (m_downloads.isExporting()) {
        addExportNotice(row);
    }
    addActionsMenu(row, meeting, media);
}

void MeetingTopBar::addStepButtons(QHBoxLayout* row, const Meeting& meeting, const QList<Meeting>& siblings)
{
    const auto current = std::find_if(siblings.begin(), siblings.end(),
                                      [&meeting](const Meeting& m) { return m.id == meeting.id; });
    // -1 marks a meeting that is not among the siblings; both neighbours then stay empty and both
    // chevrons are disabled.
    const qsizetype index = current == siblings.end() ? -1 : current - siblings.begin();
    const std::optional<QString> previousID =
        index > 0 ? std::optional(siblings[index - 1].id) : std::nullopt;
    // With three siblings, index 0 has no previous and siblings[1] as next, while index 2 has
    // siblings[1] as previous and no next. The explicit test for index >= 0 matters: with -1 the
    // upper bound alone would pass and pick siblings[0].
    const std::optional<QString> nextID =
        index >= 0 && index < siblings.size() - 1 ? std::optional(siblings[index + 1].id) : std::nullopt;
    const auto stepButton = [this, row](const QString& symbol, const QString& help, const QString& name,
                                        const std::optional<QString>& target) {
        auto* button = new RoundHoverButton(symbol, {}, 11, QFont::DemiBold, 0, this);
        button->setObjectName(name);
        button->setToolTip(help);
        button->setEnabled(target.has_value());
        if (!target) {
            // The effect is parented to the button and goes away with it on the next render.
            auto* dim = new QGraphicsOpacityEffect(button);
            dim->setOpacity(0.35);
            button->setGraphicsEffect(dim);
        }
        // The target is captured by value, since the optionals it comes from are locals of
        // `addStepButtons` and are gone by the time of a click.
        connect(button, &QAbstractButton::clicked, this, [this, target] {
            if (target) {
                m_actions.open(*target);
            }
        });
        row->addWidget(button);
    };
    stepButton(QStringLiteral("chevron.up"), tr("Предыдущая запись"), QStringLiteral("previous"), previousID);
    stepButton(QStringLiteral("chevron.down"), tr("Следующая запись"), QStringLiteral("next"), nextID);
}

void MeetingTopBar::addSeparator(QHBoxLayout* row)
{
    auto* separator = new QWidget(this);
    separator->setFixedSize(9, 18);
    separator->setAttribute(Qt::WA_StyledBackground);
    QColor line = DSColors::dsLineBase();
    line.setAlphaF(0.14);
    // The gradient paints a thin vertical line inside a wider box: of the 9 px width, the stops at
    // 0.47 and 0.53 colour about 4.2 to 4.8, leaving the rest as transparent space on both sides.
    // Repeating a position with two colours makes the edge hard instead of blended.
    separator->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 transparent, "
                       "stop:0.47 transparent, stop:0.47 %1, stop:0.53 %1, stop:0.53 transparent, "
                       "stop:1 transparent);")
            .arg(line.name(QColor::HexArgb)));
    row->addWidget(separator);
}

void MeetingTopBar::addShareButton(QHBoxLayout* row, const Meeting& meeting)
{
    // The label and icon depend on the link alone, so a meeting with a link keeps the link wording
    // even when the button is disabled.
    const bool linkOn = meeting.shareURL.has_value();
    auto* share = new DSButton(linkOn ? tr("Доступ по ссылке") : tr("Поделиться"), DSSecondaryButtonStyle{},
                               linkOn ? QStringLiteral("link") : QStringLiteral("square.and.arrow.up"), this);
    share->setObjectName(QStringLiteral("share"));
    share->setToolTip(tr("Поделиться встречей"));
    // An empty callback and a shared meeting both disable the button, and the opacity follows the
    // same condition to show it.
    const bool canShare = !meeting.isShared() && static_cast<bool>(m_actions.share);
    share->setEnabled(canShare);
    share->setOpacity(canShare ? 1.0 : 0.4);
    connect(share, &QAbstractButton::clicked, this, [this] {
        if (m_actions.share) {
            m_actions.share();
        }
    });
    row->addWidget(share);
}

void MeetingTopBar::addExportNotice(QHBoxLayout* row)
{
    auto* notice = new QWidget(this);
    notice->setObjectName(QStringLiteral("exportNotice"));
    auto* noticeRow = new QHBoxLayout(notice);
    noticeRow->setContentsMargins(4, 0, 4, 0);
    noticeRow->setSpacing(6);
    noticeRow->addWidget(new ActivitySpinner(14, notice));
    // Kept as a member so that progress can replace the text without a rebuild, which would also
    // replace the cancel button under the pointer.
    m_exportNotice =
        new DSLabel(m_downloads.noticeText(), DSTextStyle::hint, DSColors::dsSecondary(), notice);
    noticeRow->addWidget(m_exportNotice);
    QToolButton* cancel = plainToolButton(QStringLiteral("cancelExport"), notice);
    cancel->setFixedSize(18, 18);
    cancel->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    cancel->setIcon(
        QIcon(DSIcon::pixmap(QStringLiteral("xmark"), 10, DSColors::dsSecondary(), 2, QFont::DemiBold)));
    cancel->setToolTip(tr("Отменить"));
    cancel->setAccessibleName(tr("Отменить"));
    // Connected to the downloads object itself, so Qt drops the connection when either the button
    // or that object is destroyed.
    connect(cancel, &QToolButton::clicked, &m_downloads, &MeetingDownloads::cancelExport);
    noticeRow->addWidget(cancel);
    row->addWidget(notice);
}

void MeetingTopBar::updateExportNotice()
{
    // Null before the first notice and after a render without an export, which makes a late
    // progress update harmless.
    if (m_exportNotice) {
        m_exportNotice->setText(m_downloads.noticeText());
    }
}

void MeetingTopBar::addActionsMenu(QHBoxLayout* row, const Meeting& meeting,
                                   const std::optional<MeetingPlayback>& media)
{
    QToolButton* menuButton = plainToolButton(QStringLiteral("actions"), this);
    menuButton->setFixedSize(30, 30);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                             "QToolButton::menu-indicator { image: none; width: 0; }"));
    menuButton->setIcon(
        QIcon(DSIcon::pixmap(QStringLiteral("ellipsis"), 13, DSColors::dsText(), 2, QFont::DemiBold)));
    m_menu = new QMenu(menuButton);
    if (meeting.isShared()) {
        // This entry has no handler: it only names who shared the meeting, and it is the menu's
        // sole entry, without downloads or deletion.
        m_menu->addAction(tr("Поделился: %1").arg(meeting.sharedBy.value_or(QString())));
    } else {
        addDownloads(meeting, media);
        m_menu->addSeparator();
        QAction* remove =
            m_menu->addAction(QIcon(DSIcon::pixmap(QStringLiteral("trash"), 13, DSColors::dsDanger(), 2)),
                              tr("Удалить запись"));
        // The meeting is copied into the handler because the reference passed to `render` need not
        // live until the click. `m_actions.remove` is called unchecked, so it must be set, as must
        // `close` and `open`; only `share` may be empty.
        connect(remove, &QAction::triggered, this, [this, meeting] { m_actions.remove(meeting); });
    }
    menuButton->setMenu(m_menu);
    row->addWidget(menuButton);
}

// Appends to `m_menu`, so `addActionsMenu` has to create the menu before calling this.
void MeetingTopBar::addDownloads(const Meeting& meeting, const std::optional<MeetingPlayback>& media)
{
    using MediaKind = MeetingPageContext::MediaKind;
    using DocumentKind = MeetingPageContext::DocumentKind;
    QMenu* downloads = m_menu->addMenu(
        QIcon(DSIcon::pixmap(QStringLiteral("arrow.down.circle"), 13, DSColors::dsText(), 2)), tr("Скачать"));
    // Disables the whole submenu while an export runs, whatever the state of its entries.
    downloads->setEnabled(!m_downloads.isExporting());
    const bool exportsMedia = m_downloads.canExportMedia();
    const bool exportsDocuments = m_downloads.canExportDocuments();
    // The handlers hold a guarded pointer instead of the reference member, so a click after the
    // downloads object is gone does nothing.
    QPointer<MeetingDownloads> files(&m_downloads);
    QAction* audio =
        topBarMenuAction(downloads, tr("Аудио (.m4a)"), exportsMedia && media && !media->audio.isEmpty());
    connect(audio, &QAction::triggered, this, [files, meeting] {
        if (files) {
            files->download(meeting, MediaKind::audio);
        }
    });
    if (media && !media->videos.isEmpty()) {
        QAction* video = topBarMenuAction(downloads, tr("Видео со звуком (.mp4)"), exportsMedia);
        connect(video, &QAction::triggered, this, [files, meeting] {
            if (files) {
                files->download(meeting, MediaKind::video);
            }
        });
    }
    downloads->addSeparator();
    QAction* report =
        topBarMenuAction(downloads, tr("Протокол (.pdf)"), exportsDocuments && meeting.report.has_value());
    connect(report, &QAction::triggered, this, [files, meeting] {
        if (files) {
            files->downloadDocument(meeting, DocumentKind::report);
        }
    });
    QAction* transcript = topBarMenuAction(downloads, tr("Расшифровка (.pdf)"),
                                           exportsDocuments && !meeting.transcript.isEmpty());
    connect(transcript, &QAction::triggered, this, [files, meeting] {
        if (files) {
            files->downloadDocument(meeting, DocumentKind::transcript);
        }
    });
}
