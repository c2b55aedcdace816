/*
 * Lays out a fixed clock column beside the speaker and text, all filled once from the given line;
 * there are no setters, so a changed line needs a new row. paintEvent() adds only the separator.
 */
#include "Features/MeetingRecording/LiveLineRow.h"

#include "Models/Meetings/MeetingFormat.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/Styles/Controls/DSLabel.h"
#include "Shared/Styles/DSColors.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kClockWidth = 40;

} // namespace

LiveLineRow::LiveLineRow(const LiveTranscriptLine& line, QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 13, 0, 13);
    row->setSpacing(14);

    auto* clock = new DSLabel(MeetingFormat::clock(line.at));
    clock->setExplicitFont(KSFont::ksSystem(11.5, QFont::Normal, KSFont::Design::Monospaced));
    clock->setColor(DSColors::dsTertiary());
    // The same width in every row makes the texts of successive rows start at one left edge,
    // whatever their clocks read.
    clock->setFixedWidth(kClockWidth);
    clock->setContentsMargins(0, 2, 0, 0);
    row->addWidget(clock, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    auto* speaker = new DSLabel(line.speaker);
    speaker->setExplicitFont(KSFont::ksSystem(12, QFont::DemiBold));
    // fromRgb() ignores the alpha byte, so a plain 0xRRGGBB value comes out opaque.
    speaker->setColor(QColor::fromRgb(line.colorHex));
    column->addWidget(speaker);
    auto* text = new QLabel(line.text);
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setFont(KSFont::ksSystem(13.5));
    QPalette palette = text->palette();
    palette.setColor(QPalette::WindowText, DSColors::dsTextSoft());
    text->setPalette(palette);
    column->addWidget(text);
    // The stretch gives the text column all the width the clock leaves, which is where the text
    // wraps.
    row->addLayout(column, 1);
}

void LiveLineRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor line = DSColors::dsLineBase();
    line.setAlphaF(0.07);
    painter.fillRect(QRectF(0, height() - 0.5, width(), 0.5), line);
}
