/*
 * Builds a speaker label over a text label and draws the separating line itself. The side is fixed
 * at construction, while setText() changes only the words, so a growing bubble keeps its widget.
 */
#include "Features/MeetingRecording/LiveBubbleRow.h"

#include "Features/MeetingRecording/RecordingWindowColors.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

LiveBubbleRow::LiveBubbleRow(bool isMe, const QString& text, QWidget* parent) : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 12, 0, 12);
    column->setSpacing(4);
    auto* speaker = new DSLabel(isMe ? tr("Вы") : tr("Собеседники"));
    speaker->setExplicitFont(KSFont::ksSystem(12, QFont::DemiBold));
    speaker->setColor(isMe ? DSColors::dsBrand() : RecordingWindowColors::others());
    column->addWidget(speaker);
    m_text = new QLabel(text);
    // Recognised speech is shown literally, never read as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setFont(KSFont::ksSystem(13.5));
    QPalette palette = m_text->palette();
    palette.setColor(QPalette::WindowText, DSColors::dsTextSoft());
    m_text->setPalette(palette);
    column->addWidget(m_text);
}

void LiveBubbleRow::setText(const QString& text)
{
    // The label is touched only when the words differ, so repeated calls with the same text cost
    // nothing.
    if (m_text->text() != text) {
        m_text->setText(text);
    }
}

QString LiveBubbleRow::text() const
{
    return m_text->text();
}

void LiveBubbleRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line = DSColors::dsLineBase();
    line.setAlphaF(0.07);
    // The line takes the last half point of the height, inside the 12 point bottom margin and so
    // clear of the text.
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), line);
}
