#pragma once

#include <QAbstractButton>

class DSHoverTracker;
class DSTween;

// The kit's filled dark capsule for a screen's main action: white 15 pt semibold title, black
// fill, a darker fill and a 1-point lift under the pointer, grey and inert while disabled. It
// either stretches across the width offered (full width) or hugs its title with 30 points each
// side. Return and Enter press it while it has the focus.
class OnbPrimaryButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int kDefaultHeight = 46;
    static constexpr int kHuggingInset = 30;

    explicit OnbPrimaryButton(const QString& title, QWidget* parent = nullptr);

    void setButtonHeight(int height);
    void setFullWidth(bool fullWidth);

    bool isHovered() const;
    // The fill as drawn at this moment (follows the running enable and hover animations).
    QColor currentFill() const;
    // How far the capsule is raised at this moment, 0..1 points.
    double currentLift() const;

    static QFont titleFont();
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    QRectF capsuleRect() const;

    int m_height = kDefaultHeight;
    bool m_fullWidth = true;
    DSHoverTracker* m_hover;
    DSTween* m_enabledTween;
};
