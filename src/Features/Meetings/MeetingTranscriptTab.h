#pragma once

#include "Models/Meetings/Meeting.h"

#include <QWidget>

#include <functional>

// The transcript tab of the meeting page: the lines in their order, each with its time, speaker
// and text, under the header of the chapter that begins there. Each time moves the page's playback
// clock to its second.
class MeetingTranscriptTab : public QWidget
{
    Q_OBJECT

public:
    // `isMock`: the store runs on sample data, where recordings capture no sound.
    MeetingTranscriptTab(const Meeting& meeting, std::function<void(qint64)> seek, bool animate, bool isMock,
                         QWidget* parent = nullptr);

    // The chapter titles shown, top to bottom.
    QStringList chapterTitles() const { return m_chapters; }
    QString emptyText() const { return m_empty; }

private:
    QWidget* chapterHeader(const MeetingChapter& chapter);
    QWidget* transcriptRow(const TranscriptLine& line, const Meeting& meeting, bool animate);
    QWidget* timeButton(qint64 seconds, QFont::Weight weight, const QColor& color, const QString& help);

    std::function<void(qint64)> m_seek;
    QStringList m_chapters;
    QString m_empty;
};
