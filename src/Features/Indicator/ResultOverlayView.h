#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class CircleActionButton;
class CloseTimerButton;
class OverlayTextScale;
class QHBoxLayout;
class QLabel;
class ScaleLabel;
class SelectableResultText;

// The panel the overlay shows for a result that is to be read rather than pasted: a black card with
// the text and, under it, the controls to open the result elsewhere, change the text size, copy the
// text and close the panel, the close control counting down before it closes by itself. The panel
// does nothing of its own: each control calls an action of its owner, except the two text-size
// buttons, which move the stored text size. It takes the width its container gives it and reports
// the height it needs for a width.
class ResultOverlayView : public QWidget
{
    Q_OBJECT

public:
    using Action = std::function<void()>;

    struct Options
    {
        QString text;
        Action onCopy;
        // Called by the close button when pressed or when its countdown ends.
        Action onClose;
        // When set, an open button leads the control row.
        Action onOpen;
        QString openTitle = QCoreApplication::translate("ResultOverlayView", "Открыть");
        // The name of one of the application's images; with one, the text is shown plainly beside it.
        std::optional<QString> icon;
        double autoCloseDuration = kDefaultAutoCloseDuration;
        // True: no countdown, and the text-size controls appear.
        bool disableAutoClose = false;
    };

    static constexpr double kDefaultAutoCloseDuration = 6;
    static constexpr int kSpacing = 10;
    static constexpr int kCardRadius = 20;
    static constexpr int kIconSize = 40;
    // The overlay window's size at 100 %: it grows with the text size.
    static constexpr int kWindowBaseWidth = 600;
    static constexpr int kWindowBaseMinimumHeight = 117;

    ResultOverlayView(Options options, OverlayTextScale& textScale, QWidget* parent = nullptr);

    // The height a panel with these contents needs at a width, with the countdown running (what the
    // overlay window is sized from).
    static int measuredHeight(int width, int textScale, const QString& text,
                              const std::optional<QString>& icon, bool hasOpen, const QString& openTitle);
    // The overlay window's size for a result at a text size. Given the room the screen has, the
    // window keeps within it: it is measured at the width it can have, and a text taller than the room
    // scrolls inside the card.
    static QSize windowSize(int textScale, const QString& text, const std::optional<QString>& icon,
                            bool hasOpen, const QString& openTitle, const QSize& available = QSize());
    // Whether the application has an image of that name.
    static bool hasImage(const QString& name);

    const QString& text() const { return m_options.text; }
    CircleActionButton* openButton() const { return m_open; }
    CircleActionButton* minusButton() const { return m_minus; }
    CircleActionButton* plusButton() const { return m_plus; }
    ScaleLabel* scaleLabel() const { return m_scaleLabel; }
    CircleActionButton* copyButton() const { return m_copy; }
    CloseTimerButton* closeButton() const { return m_close; }
    // Present without an icon.
    SelectableResultText* selectableText() const { return m_selectable; }
    // Present with an icon.
    QLabel* plainTextLabel() const { return m_plainText; }
    QLabel* imageLabel() const { return m_image; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildCard();
    void buildControls();
    void textScaleChanged(int value);

    Options m_options;
    QPointer<OverlayTextScale> m_textScale;
    QHBoxLayout* m_card = nullptr;
    QHBoxLayout* m_controls = nullptr;
    CircleActionButton* m_open = nullptr;
    CircleActionButton* m_minus = nullptr;
    CircleActionButton* m_plus = nullptr;
    ScaleLabel* m_scaleLabel = nullptr;
    CircleActionButton* m_copy = nullptr;
    CloseTimerButton* m_close = nullptr;
    SelectableResultText* m_selectable = nullptr;
    QLabel* m_plainText = nullptr;
    QLabel* m_image = nullptr;
};
