#pragma once

#include <QWidget>

class DSLabel;

// A step's heading block: an optional accent eyebrow, the 36 pt title (wrapped, never cut) and an
// optional muted subtitle at most 440 points wide. The eyebrow also makes the subtitle larger
// (15 pt, 4 pt line spacing, 12 below the title; else 14 pt, 10 below).
class OnbTitle : public QWidget
{
    Q_OBJECT

public:
    explicit OnbTitle(const QString& title, const QString& subtitle = {}, const QString& eyebrow = {},
                      QWidget* parent = nullptr);

    DSLabel* titleLabel() const { return m_title; }
    DSLabel* subtitleLabel() const { return m_subtitle; }
    DSLabel* eyebrowLabel() const { return m_eyebrow; }

private:
    DSLabel* m_title;
    DSLabel* m_subtitle = nullptr;
    DSLabel* m_eyebrow = nullptr;
};
