/*
 * Lays out four stacked labels once and refills them for whichever meeting is passed in. The
 * caller chooses the meeting and says whether it is hovered; the card keeps no copy of it, so
 * later changes to the meeting show only after another setMeeting(). The getters read back from
 * the labels what is currently shown.
 */
#include "Features/Meetings/ReportPreviewCard.h"

#include "Features/Meetings/LineClampLabel.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSRadius.h"

#include <QVBoxLayout>

ReportPreviewCard::ReportPreviewCard(QWidget* parent)
    : DSSurfaceFrame(DSElevation::card, DSRadius::block, DSColors::dsSurface(), parent),
      m_heading(new DSLabel({}, DSTextStyle::labelSmall, DSColors::dsLabel(), this)),
      m_title(new DSLabel({}, this)), m_meta(new DSLabel({}, this)),
      m_overview(new LineClampLabel(KSFont::ksSystem(12.5), DSColors::dsTextSoft(), 8, 4.375, this))
{
    QFont title = KSFont::ksSystem(17, QFont::DemiBold);
    title.setLetterSpacing(QFont::AbsoluteSpacing, -0.17);
    m_title->setExplicitFont(title);
    m_title->setColor(DSColors::dsInk());
    m_title->setWrapping(true);
    m_meta->setExplicitFont(KSFont::ksSystem(11.5));
    m_meta->setColor(DSColors::dsSecondary());
    m_meta->setWrapping(true);
    m_heading->setWrapping(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    // Spacing is zero because the gaps differ: 10, 4 and 14 are added one by one.
    layout->setSpacing(0);
    layout->addWidget(m_heading);
    layout->addSpacing(10);
    layout->addWidget(m_title);
    layout->addSpacing(4);
    layout->addWidget(m_meta);
    layout->addSpacing(14);
    layout->addWidget(m_overview);
}

void ReportPreviewCard::setMeeting(const Meeting& meeting, bool isHovered)
{
    m_heading->setText(isHovered ? tr("Протокол") : tr("Последний протокол"));
    m_title->setText(meeting.title);
    m_meta->setText(MeetingFormat::fullMeta(meeting));
    // The card is reused between meetings, so both branches set the text and the colour; otherwise
    // the hint's colour would stay on the next real overview.
    if (meeting.report) {
        m_overview->setText(meeting.report->overview);
        m_overview->setColor(DSColors::dsTextSoft());
    } else {
        m_overview->setText(
            tr("Протокол ещё не создан. Нажмите «Создать» в строке записи — обзор появится здесь."));
        m_overview->setColor(DSColors::dsSecondary());
    }
}

QString ReportPreviewCard::heading() const
{
    return m_heading->text();
}

QString ReportPreviewCard::overview() const
{
    return m_overview->text();
}

QColor ReportPreviewCard::overviewColor() const
{
    return m_overview->color();
}
