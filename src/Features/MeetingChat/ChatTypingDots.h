#pragma once

#include <QList>
#include <QWidget>

class DSPulse;

// The row that shows an answer is being written: three brand-coloured dots of 6 points, 5 apart,
// breathing once a second, each 0.15 s after the one before it. With reduced motion they stand still.
class ChatTypingDots : public QWidget
{
    Q_OBJECT

public:
    explicit ChatTypingDots(QWidget* parent = nullptr);

    const QList<DSPulse*>& pulses() const { return m_pulses; }

private:
    QList<DSPulse*> m_pulses;
};
