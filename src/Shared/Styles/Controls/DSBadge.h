/*
 * Declares a fixed-size painted label whose text, tone and icon are set once in the constructor
 * and have no setters, so its size hint depends on nothing that changes through this class.
 */
#pragma once

#include "DSBadgeTone.h"

#include <QWidget>

// A tinted capsule with a short text (shown verbatim) and an optional symbol before it.
class DSBadge : public QWidget
{
    Q_OBJECT

public:
    explicit DSBadge(const QString& text, DSBadgeTone tone = DSBadgeTone::brand, const QString& icon = {},
                     QWidget* parent = nullptr);

    QString text() const { return m_text; }
    DSBadgeTone tone() const { return m_tone; }
    QSize sizeHint() const override;
    // An icon starts 2 pixels nearer to the left end than bare text does; both sizeHint() and
    // paintEvent() start from this value.
    double leadingPadding() const { return m_icon.isEmpty() ? 9 : 7; }

    static constexpr double kIconSize = 9;
    static constexpr double kSpacing = 5;
    static constexpr double kTrailingPadding = 9;
    static constexpr double kVerticalPadding = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    DSBadgeTone m_tone;
    QString m_icon;
};
