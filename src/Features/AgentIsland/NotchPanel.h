#pragma once

#include "Shared/Panels/AnimatedOverlayPanel.h"

#include <functional>
#include <optional>

class OverlayWindowHints;
class QWidget;

// The island's window: an overlay panel that never takes the focus, except while the user types
// in the island's field: then it takes the keyboard, and gives it back to the window that had it
// when the field lets it go. Without a compositor it is cut to the island's outline, which changes
// only with the island's size.
class NotchPanel : public AnimatedOverlayPanel
{
    Q_OBJECT

public:
    // How the keyboard is taken from the window in front and given back to it.
    struct Keyboard
    {
        // The window that has the keyboard now, none when unknown or one of ours.
        std::function<std::optional<unsigned long>()> activeWindow;
        std::function<void(unsigned long window)> activate;
    };

    explicit NotchPanel(const OverlayWindowHints* hints, QObject* parent = nullptr);

    void setKeyboard(Keyboard keyboard) { m_keyboard = std::move(keyboard); }
    // Whether the panel may take the keyboard now.
    bool takesKeyboard() const { return m_takesKeyboard; }
    // The user clicked the field: the window takes the keyboard and the field the focus.
    void takeKeyboard(QWidget& field);
    // The field let the keyboard go.
    void giveKeyboardBack();

private:
    const OverlayWindowHints* m_hints;
    Keyboard m_keyboard;
    bool m_takesKeyboard = false;
    std::optional<unsigned long> m_returnTo;
};
