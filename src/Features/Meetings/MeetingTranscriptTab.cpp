/*
 * Builds the complete transcript once, in the constructor: a chapter header wherever one is keyed
 * to a line's id, then the line's own row. Nothing is updated afterwards, so a changed transcript
 * needs a new tab. Time buttons in headers and rows share one factory and report their second
 * through the `m_seek` callback.
 */
#include "Features/Meetings/MeetingTranscriptTab.h"

#include "Features/Meetings/MeetingFigureFont.h"
#include "Features/Meetings/PersonAvatar.h"
#include "Features/Meetings/SelectableText.h"
#include "Features/Meetings/TranscriptChapters.h"
#include "Models/Meetings/MeetingFormat.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"
#include "Shared/Styles/DSEnter.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr qint64 kTranscriptAnimatedLines = 11;

class TranscriptRowFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        QColor line = DSColors::dsLineBase();
        line.setAlphaF(0.07);
        // A separator half a logical pixel high along the bottom edge; it lies within the row's
        // bottom margin, clear of the text.
        painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), line);
    }
};

} // namespace

MeetingTranscriptTab::MeetingTranscriptTab(const Meeting& meeting, std::function<void(qint64)> seek,
                                           bool animate, bool isMock, QWidget* parent)
    : QWidget(parent), m_seek(std::move(seek))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (meeting.transcript.isEmpty()) {
        m_empty = isMock ? tr("Расшифровки нет: в Dev-сборке на моках звук не записывается.")
                         : tr("Расшифровки пока нет");
        auto* empty = new DSLabel(m_empty, DSTextStyle::hint, DSColors::dsSecondary(), this);
        layout->addSpacing(24);
        layout->addWidget(empty);
        // With no lines there are no headers either, so `chapterTitles` stays empty. In the other
        // branch it is `m_empty` that stays empty.
        return;
    }
    layout->addSpacing(18);
    // Looked up once for the whole transcript, keyed by the id of the line that a chapter's header
    // precedes.
    const QHash<qint64, MeetingChapter> headers = TranscriptChapters::headers(meeting);
    for (const TranscriptLine& line : meeting.transcript) {
        const auto header = headers.constFind(line.id);
        if (header != headers.constEnd()) {
            layout->addWidget(chapterHeader(*header));
        }
        layout->addWidget(transcriptRow(line, meeting, animate));
    }
}

QWidget* MeetingTranscriptTab::timeButton(qint64 seconds, QFont::Weight weight, const QColor& color,
                                          const QString& help)
{
    // Created without a parent; the layout it is added to gives it one once that layout belongs to
    // a widget.
    auto* button = new QPushButton(MeetingFormat::clock(seconds));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(MeetingFigureFont::make(11.5, weight));
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; padding: 0; text-align: left; color: %1; }")
            .arg(color.name()));
    // The same width in headers and rows lines up the text column beside the times.
    button->setFixedWidth(44);
    button->setToolTip(help);
    connect(button, &QAbstractButton::clicked, this, [this, seconds] {
        // An empty callback is allowed: the button then does nothing.
        if (m_seek) {
            m_seek(seconds);
        }
    });
    return button;
}

QWidget* MeetingTranscriptTab::chapterHeader(const MeetingChapter& chapter)
{
    // The constructor calls this in transcript order, which is what keeps the recorded titles top
    // to bottom.
    m_chapters << chapter.title;
    auto* header = new QWidget(this);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 22, 0, 4);
    row->setSpacing(14);
    row->addWidget(
        timeButton(chapter.start, QFont::DemiBold, DSColors::dsPrimary(), tr("Перейти к началу главы")), 0,
        Qt::AlignTop);
    row->addWidget(SelectableText::make(chapter.title, KSFont::ksSystem(14.5, QFont::DemiBold),
                                        DSColors::dsInk(), 0, header),
                   1);
    return header;
}

QWidget* MeetingTranscriptTab::transcriptRow(const TranscriptLine& line, const Meeting& meeting, bool animate)
{
    auto* frame = new TranscriptRowFrame(this);
    auto* row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 14, 0, 14);
    row->setSpacing(14);
    auto* time = timeButton(line.at, QFont::Normal, DSColors::dsTertiary(), tr("Перейти к этому месту"));
    auto* timeBox = new QVBoxLayout;
    timeBox->setContentsMargins(0, 2, 0, 0);
    // The box with a stretch below holds the time at the top of the row when the text wraps over
    // several lines; its 2 px margin lowers the time slightly towards the speaker's name.
    timeBox->addWidget(time);
    timeBox->addStretch(1);
    row->addLayout(timeBox);

    auto* column = new QVBoxLayout;
    column->setSpacing(5);
    auto* speaker = new QHBoxLayout;
    speaker->setSpacing(7);
    // A speaker who matches no participant gets no avatar, and the raw speaker value stands in for
    // the name.
    const std::optional<MeetingPerson> person = meeting.person(line.speaker);
    if (person) {
        speaker->addWidget(new PersonAvatar(*person, 18, frame));
    }
    auto* name = new DSLabel(person ? person->name : line.speaker, frame);
    name->setExplicitFont(KSFont::ksSystem(12.5, QFont::DemiBold));
    name->setColor(DSColors::dsInk());
    speaker->addWidget(name);
    speaker->addStretch(1);
    column->addLayout(speaker);
    column->addWidget(
        SelectableText::make(line.text, KSFont::ksSystem(13.5), DSColors::dsTextSoft(), 5.4, frame));
    row->addLayout(column, 1);
    if (animate && line.id <= kTranscriptAnimatedLines) {
        DSEnter::apply(frame, DSEntrance::rise, 0.35, double(line.id) * 0.05);
    }
    return frame;
}
