#pragma once

#include "DSTab.h"

#include <QAbstractButton>

class DSHoverTracker;
class DSTween;

// One item of DSUnderlineTabs: the title (heavier and darker when selected or hovered), the
// count, and a 2 pt underline that fades in when selected. Created only by the bar.
class DSUnderlineTabItem : public QAbstractButton
{
    Q_OBJECT

public:
    DSUnderlineTabItem(const DSTab& tab, double fontSize, QWidget* parent = nullptr);

    const DSTab& tab() const { return m_tab; }
    // A count that follows its data (the number of items behind the tab).
    void setCount(std::optional<int> count);
    bool isSelected() const { return m_selected; }
    // A control built with its selection shows it at once; later changes animate.
    void setSelected(bool selected, bool animated = true);
    bool isHovered() const;
    qreal underlineOpacity() const;
    QColor titleColor() const;

    QSize sizeHint() const override;

    static constexpr double kGap = 7;
    static constexpr double kSidePadding = 1;
    static constexpr double kBottomPadding = 11;
    static constexpr double kUnderline = 2;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont(bool selected) const;
    QString countText() const;

    DSTab m_tab;
    double m_fontSize;
    bool m_selected = false;
    DSTween* m_selection;
    DSHoverTracker* m_hover;
};
