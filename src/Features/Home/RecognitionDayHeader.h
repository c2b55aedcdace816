#pragma once

#include <QDate>
#include <QWidget>

class DSBadge;
class DSLabel;

// The header of one day of the recent dictations: its title in small capitals, the number of
// dictations in a badge and a hairline to the end of the row. Today's carries a brand dot.
class RecognitionDayHeader : public QWidget
{
    Q_OBJECT

public:
    RecognitionDayHeader(const QDate& day, int count, const QDate& today, QWidget* parent = nullptr);

    bool isToday() const { return m_isToday; }
    QString title() const;
    DSBadge* badge() const { return m_badge; }

    void setCount(int count);

private:
    bool m_isToday;
    DSLabel* m_title;
    DSBadge* m_badge;
};
