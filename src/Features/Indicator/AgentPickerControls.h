#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QVariantAnimation>
#include <QWidget>

// The small painted controls of the agent picker card: the status dot, the mini spinner, the
// capsule button (sign-in, model segments, start), the letter badge and the memory switch. Colours
// that change with a state fade between their two looks; nothing here has a hover look.

// A plain-text label of the card in the system font at `size` and `weight`, drawn in `color`.
QLabel* pickerLabel(const QString& text, int size, QFont::Weight weight, const QColor& color);

// Fades a value from 0 to 1 or back along an ease-out curve and repaints its widget on every step.
class PickerFade : public QObject
{
    Q_OBJECT

public:
    PickerFade(QWidget& owner, int durationMs);

    qreal value() const { return m_value; }
    // Moves to the target; animated only when asked and the target differs from where it is going.
    void setTarget(bool on, bool animated);

private:
    QWidget& m_owner;
    QVariantAnimation m_animation;
    qreal m_value = 0;
    bool m_target = false;
};

namespace PickerLook {
QColor mix(const QColor& from, const QColor& to, qreal t);
} // namespace PickerLook

// A 6-point dot on a 12-point halo of its colour at 20 %. The widget is 12 × 12 so the halo is drawn;
// its layout leaves the 3 points of halo out of the spacing.
class PickerDot : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 12;
    static constexpr int kHalo = 3;

    explicit PickerDot(QWidget* parent = nullptr);
    void setColor(const QColor& color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};

// An indeterminate spinner of the mini control size; it turns only while it is on screen.
class PickerSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit PickerSpinner(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation m_turn;
};

// A plain button whose label is a text on a capsule. Its two looks (off and on) fade into each
// other when it changes between them.
class PickerCapsuleButton : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor text;
    };

    PickerCapsuleButton(const QFont& font, int height, int padding, int fadeMs, QWidget* parent = nullptr);

    void setLooks(const Look& off, const Look& on);
    void setOn(bool on, bool animated);
    bool isOn() const { return m_on; }
    // The colours drawn at this moment.
    Look currentLook() const;
    // Drawn fainter while it is held down (the sign-in button, like a plain platform button).
    void setDimsWhenPressed(bool dims) { m_dimsWhenPressed = dims; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_height;
    int m_padding;
    Look m_off;
    Look m_onLook;
    bool m_on = false;
    bool m_dimsWhenPressed = false;
    PickerFade m_fade;
};

// The agent's letter on a 28-point circle: lavender while its row is selected, faint white otherwise.
class PickerBadge : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kSize = 28;

    PickerBadge(const QString& letter, PickerFade& selected, QWidget* parent = nullptr);
    QString letter() const { return m_letter; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_letter;
    PickerFade& m_selected;
};

// A 32 × 18 switch: lavender track with the knob at the right when on, faint track with the knob at
// the left when off. A click asks its owner to toggle; the owner sets the new state.
class MiniSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit MiniSwitch(QWidget* parent = nullptr);

    void setOn(bool on, bool animated);
    bool isOn() const { return m_on; }
    // 0 with the knob at the left, 1 at the right.
    qreal knobPosition() const { return m_fade.value(); }

    QSize sizeHint() const override { return {32, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_on = false;
    PickerFade m_fade;
};
