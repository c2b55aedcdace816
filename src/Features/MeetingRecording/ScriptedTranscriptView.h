#pragma once

#include "Models/Meetings/LiveTranscriptLine.h"

#include <QList>
#include <QScrollArea>

class DSLabel;
class QVBoxLayout;
class TypingDots;

// A demonstration store's transcript: the listening hint, then one row per scripted line as the
// recording's seconds reveal it, with typing dots until the script is complete.
class ScriptedTranscriptView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ScriptedTranscriptView(QWidget* parent = nullptr);

    void setLines(const QList<LiveTranscriptLine>& lines, bool complete);
    qsizetype rowCount() const { return m_rows.size(); }
    bool showsTypingDots() const;

private:
    QVBoxLayout* m_column = nullptr;
    DSLabel* m_listening = nullptr;
    QWidget* m_dots = nullptr;
    QList<QWidget*> m_rows;
};
