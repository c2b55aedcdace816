#pragma once

#include <QWidget>

class DSSurfaceFrame;
class DSTween;

// The motion playground's sample sheet: a black backdrop at 0.18 over the whole page and a
// 520 x 360 panel in the middle that enters with the sheet transition. A click on the backdrop
// asks to close; clicks on the panel do nothing.
class PlaygroundSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kPanelSize{520, 360};
    static constexpr double kBackdropOpacity = 0.18;

    explicit PlaygroundSheet(QWidget* parent = nullptr);

    DSSurfaceFrame* panel() const { return m_panel; }
    // Takes the panel away and fades the backdrop out; the sheet deletes itself when it is clear.
    // It takes no clicks meanwhile.
    void leave();

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    DSSurfaceFrame* m_panel;
    DSTween* m_backdrop;
};
