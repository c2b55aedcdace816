#pragma once

#include "Platform/DesktopInput.h"

class CompositorWindows;

// The UI actuator's input with the windows of the compositor's own reports (CompositorWindows):
// the pointer and the keys go to the input it is given, the window list, the process in front and
// the windows' activation and closing to the compositor, for native windows as for XWayland ones.
// Before the compositor's first report, and for a window it did not report, the given input's
// windows are used. Both must outlive it.
class CompositorWindowsDesktopInput : public DesktopInput
{
public:
    CompositorWindowsDesktopInput(DesktopInput& input, CompositorWindows& windows)
        : m_input(input), m_windows(windows)
    {}

    bool isAvailable() const override { return m_input.isAvailable(); }
    void movePointer(QPoint position) override { m_input.movePointer(position); }
    void button(Button button, bool pressed) override { m_input.button(button, pressed); }
    void wheel(int dy, int dx) override { m_input.wheel(dy, dx); }
    bool pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym) override
    {
        return m_input.pressKeys(modifiers, keysym);
    }
    qsizetype mapKeys(QStringView text) override { return m_input.mapKeys(text); }
    void typeMapped() override { m_input.typeMapped(); }
    void unmapKeys() override { m_input.unmapKeys(); }
    std::chrono::milliseconds mappingSettle() const override { return m_input.mappingSettle(); }
    HeldModifiers heldModifiers() override { return m_input.heldModifiers(); }

    QList<Window> windows() override;
    qint64 activeProcess() override;
    unsigned long activeWindow() override;
    void activate(unsigned long window) override;
    void close(unsigned long window) override;

private:
    bool reported(unsigned long window) const;

    DesktopInput& m_input;
    CompositorWindows& m_windows;
};
