#pragma once

#include <QAbstractButton>

class DSTween;

// A capsule choice chip, 46 points high, its label (shown as given) 15 pt semibold with 26 points
// each side. Selected: white on dark; else dark on grey, lighter grey under the pointer. A change
// of the selection blends over 0.15 s; clicking only reports, the caller selects.
class OnbPill : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kPillHeight = 46;
    static constexpr int kPillInset = 26;

    explicit OnbPill(const QString& title, bool selected = false, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    // The colours drawn at this moment.
    QColor currentFill() const;
    QColor currentTextColor() const;

    static QFont pillFont();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QColor restingFill() const;

    bool m_selected;
    bool m_hovered = false;
    DSTween* m_selection;
};
