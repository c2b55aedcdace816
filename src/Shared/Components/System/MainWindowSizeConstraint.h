#pragma once

#include <QMargins>
#include <QPointer>
#include <QSize>
#include <QWidget>

class QScreen;

// An invisible, click-through widget that keeps the window it is placed in at least minContentSize
// big, but never bigger than the screen's available area (minus the window frame): a minimum
// larger than the screen would leave part of the window off screen with no way to shrink it.
// A window smaller than the minimum grows to it when the constraint joins, keeping its position.
// The clamp follows the window to other screens and changes of the available area. Removing the
// widget gives the window its previous minimum back.
class MainWindowSizeConstraint : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindowSizeConstraint(QSize minContentSize, QWidget* parent = nullptr);
    ~MainWindowSizeConstraint() override;

    QSize minContentSize() const { return m_minContentSize; }

    // The minimum content size that fits the available area with the window's frame around it.
    static QSize clampedMinimum(QSize minContentSize, QSize available, QMargins frame);

protected:
    bool event(QEvent* event) override;

private:
    void attach(QWidget* window);
    void detach();
    void followScreen();
    void enforce();

    QSize m_minContentSize;
    QPointer<QWidget> m_window;
    QSize m_previousMinimum;
    QPointer<QScreen> m_screen;
    QMetaObject::Connection m_screenChanged;
    QMetaObject::Connection m_geometryChanged;
};
