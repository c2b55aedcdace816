#pragma once

#include "Models/Meetings/LiveTranscriptLine.h"

#include <QWidget>

// One line of a scripted transcript: its moment as a clock, the speaker in the speaker's colour and
// the spoken text (selectable), over a hairline.
class LiveLineRow : public QWidget
{
    Q_OBJECT

public:
    explicit LiveLineRow(const LiveTranscriptLine& line, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
