/*
 * Shows one meeting as a clickable card with a tile, a title, a status line and a menu. The
 * constructor creates every widget the row can ever need, and setValues then fills in the texts
 * and shows or hides the status groups, so a row can be reused for another meeting without
 * rebuilding. It must be called before the row is shown, because until then no group is hidden.
 * Clicks, menu choices and hover leave through optional callbacks, while copying the report works
 * directly on the stored meeting and clipboard.
 */
#include "Features/Meetings/MeetingRow.h"

#include "Features/Meetings/WarningDot.h"

#include "Models/Meetings/MeetingFormat.h"
#include "Platform/Clipboard.h"
#include "Shared/Components/ActivitySpinner.h"
#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSIcon.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr quint32 kMeetingRowSeparatorColor = 0xD0CDD8;
constexpr int kMeetingTileSize = 32;

// Ignores the mouse, so a click on the tile reaches the row beneath and opens the meeting.
class MeetingRowTile : public QWidget
{
public:
    explicit MeetingRowTile(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(kMeetingTileSize, kMeetingTileSize);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    void setHasReport(bool hasReport)
    {
        m_hasReport = hasReport;
        // Schedules a repaint; the colours are chosen in paintEvent, so without this the tile
        // would keep its old look.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_hasReport ? DSColors::dsBrandSoft() : DSColors::dsTagFill());
        painter.drawRoundedRect(QRectF(rect()), 9, 9);
        DSIcon::paint(painter, QRectF(rect()), QStringLiteral("doc.text"), 13,
                      m_hasReport ? DSColors::dsBrandDeep() : DSColors::dsSecondary(), QFont::Medium);
    }

private:
    bool m_hasReport = false;
};

// Draws itself as underlined text. The 4 extra pixels in the size hint match the 4 pixel left
// inset in paintEvent: a text 40 wide asks for 44 and is drawn from 4 to 44. Change both together,
// or the end of the text gets cut.
class CreateReportLink : public QAbstractButton
{
public:
    CreateReportLink(const QString& title, QWidget* parent) : QAbstractButton(parent)
    {
        setText(title);
        setCursor(Qt::PointingHandCursor);
        setFont(KSFont::ksSystem(11.5, QFont::DemiBold));
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {metrics.horizontalAdvance(text()) + 4, metrics.height() + 2};
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Dimming follows the enabled flag here, so callers only need setEnabled.
        painter.setOpacity(isEnabled() ? 1.0 : 0.4);
        painter.setFont(font());
        const QFontMetricsF metrics(font());
        painter.setPen(DSColors::dsInk());
        painter.drawText(QPointF(4, metrics.ascent()), text());
        QColor line = DSColors::dsLineBase();
        line.setAlphaF(0.3);
        painter.fillRect(QRectF(4, metrics.ascent() + 1.5, metrics.horizontalAdvance(text()), 1), line);
    }
};

// These labels let the mouse through, so clicking a status text opens the meeting like the rest of
// the row.
ElidedTextLabel* secondLineText(const QString& text, const QColor& color, QWidget* parent)
{
    auto* label = new ElidedTextLabel(KSFont::ksSystem(11.5), color, parent);
    label->setText(text);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

ElidedTextLabel* separatorDot(QWidget* parent)
{
    return secondLineText(QStringLiteral("·"), Color::hex(kMeetingRowSeparatorColor), parent);
}

// Each status lives in a widget of its own, so a single setVisible hides its dot, spinner and text
// together and the line closes the gap. The layout is handed back through the reference for the
// caller to fill.
QWidget* statusGroup(QWidget* parent, QHBoxLayout*& layout)
{
    auto* group = new QWidget(parent);
    layout = new QHBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    return group;
}

QWidget* warningMark(const QString& text, QWidget* parent)
{
    auto* mark = new QWidget(parent);
    auto* layout = new QHBoxLayout(mark);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    layout->addWidget(WarningDot::make(5, mark), 0, Qt::AlignVCenter);
    layout->addWidget(secondLineText(text, DSColors::dsWarning(), mark));
    return mark;
}

} // namespace

// The clipboard is kept as a pointer and not owned, so it must outlive the row.
MeetingRow::MeetingRow(Actions actions, Clipboard& clipboard, QWidget* parent)
    : DSSurfaceFrame(DSElevation::row, 12, DSColors::dsSurface(), parent), m_actions(std::move(actions)),
      m_clipboard(&clipboard)
{
    setCursor(Qt::PointingHandCursor);
    auto* tile = new MeetingRowTile(this);
    // setValues finds the tile by this name and casts the result to MeetingRowTile, so the name
    // must stay the same in both places and belong to no other child widget.
    tile->setObjectName(QStringLiteral("tile"));
    m_title = new ElidedTextLabel(KSFont::ksSystem(13.5, QFont::Medium), DSColors::dsInk(), this);
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* column = new QVBoxLayout;
    column->setSpacing(3);
    column->addWidget(m_title);
    column->addWidget(buildSecondLine());

    m_menuButton = new QToolButton(this);
    m_menuButton->setFixedSize(28, 28);
    m_menuButton->setAutoRaise(true);
    // The menu opens on the press itself. The style sheet below removes the arrow Qt would draw
    // for a button with a menu, leaving only the icon.
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"
                                               "QToolButton::menu-indicator { image: none; width: 0; }"));
    m_menuButton->setIcon(QIcon(DSIcon::pixmap(QStringLiteral("ellipsis"), 13, DSColors::dsMuted(),
                                               devicePixelRatioF(), QFont::DemiBold)));
    // Has to come after the menu button is created, because buildMenu attaches the menu to it.
    buildMenu();

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(13);
    row->addWidget(tile, 0, Qt::AlignVCenter);
    row->addLayout(column, 1);
    row->addWidget(m_menuButton, 0, Qt::AlignVCenter);
}

QWidget* MeetingRow::buildSecondLine()
{
    auto* line = new QWidget(this);
    // The attribute also shuts out child widgets, so turning it on here would stop the create link
    // from receiving clicks.
    line->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_meta = secondLineText({}, DSColors::dsSecondary(), line);
    layout->addWidget(m_meta, 0);

    // One variable serves all the groups: every statusGroup call points it at the new group's
    // layout, so widgets must be added before the next call.
    QHBoxLayout* group = nullptr;
    m_activity = statusGroup(line, group);
    group->addWidget(separatorDot(m_activity));
    group->addWidget(new ActivitySpinner(10, m_activity));
    m_activityText = secondLineText({}, DSColors::dsSecondary(), m_activity);
    group->addWidget(m_activityText);
    layout->addWidget(m_activity);

    m_stalled = statusGroup(line, group);
    group->addWidget(separatorDot(m_stalled));
    group->addWidget(warningMark(tr("не загружено"), m_stalled));
    layout->addWidget(m_stalled);

    m_generating = statusGroup(line, group);
    group->addWidget(separatorDot(m_generating));
    group->addWidget(new ActivitySpinner(10, m_generating));
    group->addWidget(secondLineText(tr("собираем протокол…"), DSColors::dsWarning(), m_generating));
    layout->addWidget(m_generating);

    m_missing = statusGroup(line, group);
    group->addWidget(separatorDot(m_missing));
    group->addWidget(warningMark(tr("протокол не создан"), m_missing));
    m_create = new CreateReportLink(tr("Создать"), m_missing);
    group->addWidget(m_create);
    // The link handles its own click, so using it creates the report without also opening the
    // meeting.
    connect(m_create, &QAbstractButton::clicked, this, [this] {
        if (m_actions.createReport) {
            m_actions.createReport();
        }
    });
    layout->addWidget(m_missing);

    m_videoTail = statusGroup(line, group);
    group->addWidget(separatorDot(m_videoTail));
    group->addWidget(new ActivitySpinner(10, m_videoTail));
    m_videoText = secondLineText({}, DSColors::dsSecondary(), m_videoTail);
    group->addWidget(m_videoText);
    layout->addWidget(m_videoTail);
    layout->addStretch(1);
    return line;
}

// The actions are built once and only enabled or disabled later. Their handlers read the row's
// members when triggered, so the copy action uses the meeting from the latest setValues.
void MeetingRow::buildMenu()
{
    m_menu = new QMenu(this);
    m_copyLink = m_menu->addAction(QIcon(DSIcon::pixmap(QStringLiteral("link"), 13, DSColors::dsText())),
                                   tr("Скопировать ссылку"));
    m_copyReport =
        m_menu->addAction(QIcon(DSIcon::pixmap(QStringLiteral("doc.on.doc"), 13, DSColors::dsText())),
                          tr("Скопировать протокол текстом"));
    m_menu->addSeparator();
    QAction* remove = m_menu->addAction(
        QIcon(DSIcon::pixmap(QStringLiteral("trash"), 13, DSColors::dsDanger())), tr("Удалить"));
    connect(m_copyLink, &QAction::triggered, this, [this] {
        if (m_actions.copyLink) {
            m_actions.copyLink();
        }
    });
    connect(m_copyReport, &QAction::triggered, this, [this] {
        if (m_clipboard) {
            MeetingFormat::copyReport(m_meeting, *m_clipboard);
        }
    });
    connect(remove, &QAction::triggered, this, [this] {
        if (m_actions.remove) {
            m_actions.remove();
        }
    });
    m_menuButton->setMenu(m_menu);
}

// Brings every part of the row in line with the given meeting. The status is computed first
// because the visibility, the create link and the video tail all depend on it.
void MeetingRow::setValues(const Meeting& meeting, const std::optional<MeetingUploadProgress>& upload,
                           bool uploadStalled)
{
    m_meeting = meeting;
    m_status = MeetingRowStatus::of(meeting, upload, uploadStalled);
    m_title->setText(meeting.title);
    m_meta->setText(MeetingFormat::rowMeta(meeting));
    static_cast<MeetingRowTile*>(findChild<QWidget*>(QStringLiteral("tile")))
        ->setHasReport(meeting.report.has_value());
    using Kind = MeetingRowStatus::Kind;
    // The kind is a single value, so at most one of the four status groups is visible; with kind
    // none they are all hidden.
    m_activity->setVisible(m_status.kind == Kind::activity);
    m_activityText->setText(m_status.activity.value_or(QString()));
    m_stalled->setVisible(m_status.kind == Kind::stalled);
    m_generating->setVisible(m_status.kind == Kind::generatingReport);
    m_missing->setVisible(m_status.kind == Kind::missingReport);
    m_create->setEnabled(m_status.canCreateReport);
    // The video progress gives way to the activity text: a percent of 40 shows the tail beside a
    // missing report, but not while the kind is activity. The check also guards the dereference
    // two lines below.
    const bool showTail = m_status.kind != Kind::activity && m_status.videoPercent.has_value();
    m_videoTail->setVisible(showTail);
    m_videoText->setText(showTail ? MeetingRowStatus::videoTail(*m_status.videoPercent) : QString());
    m_copyLink->setEnabled(!meeting.isShared());
    m_copyReport->setEnabled(meeting.report.has_value());
}

// Lists the visible texts of the second line from left to right, without the separator dots. The
// fixed texts are repeated from buildSecondLine, so a changed wording must be changed in both
// places.
QStringList MeetingRow::secondLineTexts() const
{
    QStringList texts{m_meta->text()};
    using Kind = MeetingRowStatus::Kind;
    switch (m_status.kind) {
    case Kind::activity:
        // Relies on the status carrying an activity text whenever its kind is activity.
        texts << *m_status.activity;
        break;
    case Kind::stalled:
        texts << tr("не загружено");
        break;
    case Kind::generatingReport:
        texts << tr("собираем протокол…");
        break;
    case Kind::missingReport:
        texts << tr("протокол не создан") << tr("Создать");
        break;
    case Kind::none:
        break;
    }
    // Asks for visibility relative to the row, so the answer is right even while the row itself is
    // not on screen; isVisible would then be false.
    if (m_videoTail->isVisibleTo(this)) {
        texts << m_videoText->text();
    }
    return texts;
}

QAbstractButton* MeetingRow::createButton() const
{
    return m_create;
}

// Opens on release, and only if the pointer is still inside the row, so dragging away before
// letting go cancels the click.
void MeetingRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_actions.open) {
        m_actions.open();
    }
}

void MeetingRow::enterEvent(QEnterEvent* event)
{
    setHovered(true);
    DSSurfaceFrame::enterEvent(event);
}

void MeetingRow::leaveEvent(QEvent* event)
{
    setHovered(false);
    DSSurfaceFrame::leaveEvent(event);
}

// Raises or lowers the card and passes both entering and leaving on to the owner, so the callback
// gets true and later false.
void MeetingRow::setHovered(bool hovered)
{
    m_hovered = hovered;
    setElevation(hovered ? DSElevation::rowHover : DSElevation::row);
    if (m_actions.hover) {
        m_actions.hover(hovered);
    }
}
