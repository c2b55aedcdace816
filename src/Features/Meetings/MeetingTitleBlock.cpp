/*
 * Draws a meeting's heading by throwing away the previous widgets and building new ones on each
 * `render`. The presence of a layout doubles as the memory of an earlier render, which decides
 * whether the entrance animation runs. Pointers to the child widgets therefore last only until the
 * next `render`.
 */
#include "Features/Meetings/MeetingTitleBlock.h"

#include "Features/Meetings/PersonAvatar.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Shared/Components/ElidedTextLabel.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kAvatarSize = 22;
// Each avatar overlaps the one before it by 5 pt and is drawn over it.
constexpr int kAvatarStep = 17;

} // namespace

MeetingTitleBlock::MeetingTitleBlock(QColor background, QWidget* parent)
    : QWidget(parent), m_background(background)
{}

void MeetingTitleBlock::render(const Meeting& meeting)
{
    // Has to be read before the layout is deleted, or every render would count as the first and
    // animate again.
    const bool first = layout() == nullptr;
    // A widget holds one layout at a time, so the old one must go before a new one can be
    // installed. Deleting a layout leaves its widgets alive, hence the separate sweep over the
    // direct children, which take their own descendants with them.
    delete layout();
    qDeleteAll(findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 14, 0, 16);
    column->setSpacing(12);
    QFont titleFont = KSFont::ksSystem(34, QFont::Medium);
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.51);
    auto* title = new ElidedTextLabel(titleFont, DSColors::dsInk(), this);
    title->setObjectName(QStringLiteral("meetingTitle"));
    title->setText(meeting.title);
    column->addWidget(title);
    auto* metaRow = new QWidget(this);
    auto* row = new QHBoxLayout(metaRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    auto* meta = new DSLabel(MeetingFormat::fullMeta(meeting), metaRow);
    meta->setObjectName(QStringLiteral("meetingMeta"));
    meta->setExplicitFont(KSFont::ksSystem(12.5));
    meta->setColor(DSColors::dsSecondary());
    meta->setWrapping(true);
    row->addWidget(meta);
    row->addWidget(buildAvatars(meeting, metaRow));
    row->addStretch(1);
    column->addWidget(metaRow);
    if (first) {
        DSEnter::apply(title, DSEntrance::rise, 0.45, 0);
        DSEnter::apply(metaRow, DSEntrance::rise, 0.45, 0.05);
    }
}

QWidget* MeetingTitleBlock::buildAvatars(const Meeting& meeting, QWidget* parent) const
{
    auto* avatars = new QWidget(parent);
    avatars->setObjectName(QStringLiteral("participants"));
    const qsizetype count = meeting.participants.size();
    // The first avatar takes its full width and each further one adds a step: three participants
    // give 22 + 2 * 17 = 56. Zero is handled apart because the formula would give 5.
    avatars->setFixedSize(count == 0 ? 0 : int(kAvatarSize + (count - 1) * kAvatarStep), kAvatarSize);
    for (qsizetype i = 0; i < count; ++i) {
        const MeetingPerson& person = meeting.participants[i];
        auto* avatar = new PersonAvatar(person, kAvatarSize, avatars);
        avatar->setRing(m_background);
        avatar->setToolTip(person.name.toHtmlEscaped());
        // Later siblings are stacked above earlier ones, so creation order produces the overlap.
        avatar->move(int(i * kAvatarStep), 0);
    }
    return avatars;
}
