#pragma once

#include <QHash>
#include <QSet>
#include <QVariantAnimation>
#include <QWidget>

class DSTween;
class HotkeyMonitor;
struct KKey;

// The push-to-talk key step's window onto the on-screen keyboard: 480 points of the 840-point
// drawing, shifted as the monitor says (a spring follows each new shift), cut off at the window's
// straight edges. Held keys glow in the accent colour, chosen keys are filled with it; a change of
// the chosen keys fades over 0.1 s, a change of the held keys alone over 0.08 s. Takes no input.
class OnboardingKeyboardView : public QWidget
{
    Q_OBJECT

public:
    explicit OnboardingKeyboardView(HotkeyMonitor& monitor, QWidget* parent = nullptr);

    // The shift drawn at this moment (follows the running spring).
    double drawnScrollX() const;
    // How far a cap is drawn as chosen and as held at this moment, 0..1.
    double chosenAmount(const KKey& key) const;
    double heldAmount(const KKey& key) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct CapLook
    {
        double chosen = 0;
        double held = 0;

        friend bool operator==(const CapLook&, const CapLook&) = default;
    };

    void followKeys();
    CapLook targetLook(const KKey& key) const;
    CapLook drawnLook(const KKey& key) const;
    void paintKeyboard(QPainter& painter) const;
    void paintCap(QPainter& painter, const KKey& key, const QRectF& frame) const;

    HotkeyMonitor& m_monitor;
    DSTween* m_scroll;
    QVariantAnimation m_fade;
    QHash<QString, CapLook> m_fadeFrom;
    QHash<QString, CapLook> m_fadeTo;
};
