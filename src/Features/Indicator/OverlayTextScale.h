#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class UserDefaults;

// The result panel's text size in percent, stored under "overlayTextScale" so that it outlives the
// panel and sizes the overlay window too. Without a preferences store (previews, the gallery) the
// size is kept in memory for the life of this object. Main thread only.
class OverlayTextScale : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefault = 100;
    static constexpr int kMinimum = 100;
    static constexpr int kMaximum = 200;
    static constexpr int kStep = 10;
    // The text size at 100 %.
    static constexpr double kBaseFontSize = 17;

    static QString key();

    explicit OverlayTextScale(UserDefaults& defaults, QObject* parent = nullptr);
    explicit OverlayTextScale(int value = kDefault, QObject* parent = nullptr);

    // The stored size as it is, also when it lies outside the steps; the default when unset.
    int value() const;
    void stepDown();
    void stepUp();

    // One step smaller, never below the minimum; one step larger, never above the maximum. A value
    // off the steps moves by one step from where it is.
    static int steppedDown(int value);
    static int steppedUp(int value);
    // The result text's size in points at a scale.
    static double fontSize(int value);
    // The factor by which the overlay window grows with the text; never below 1.
    static double windowFactor(int value);

signals:
    void valueChanged(int value);

private:
    void store(int value);

    QPointer<UserDefaults> m_defaults;
    int m_memory = kDefault;
};
