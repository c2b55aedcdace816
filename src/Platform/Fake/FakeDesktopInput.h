#pragma once

#include "Platform/DesktopInput.h"

#include <QHash>
#include <QStringList>

#include <functional>

// Records the input it is given as lines ("move 10,20", "down 1", "up 1", "wheel 5,0",
// "keys 65507+99", "type привет", "activate 7", "close 7") and answers with the windows it is told.
class FakeDesktopInput : public DesktopInput
{
public:
    QStringList events;
    // Called with each event once it is recorded: a test acts there as the desktop's user would.
    std::function<void(const QString&)> then;
    QString mapped;
    QList<Window> desktopWindows;
    qint64 active = 0;
    // The window activeWindow() names; 0 leaves the desktop's active window untold.
    unsigned long activeWindowId = 0;
    // Activating a window makes it and its process the active ones.
    bool activationWorks = true;

    bool isAvailable() const override { return true; }
    void movePointer(QPoint position) override
    {
        record(QStringLiteral("move %1,%2").arg(position.x()).arg(position.y()));
    }
    void button(Button button, bool pressed) override
    {
        record(QStringLiteral("%1 %2").arg(pressed ? "down" : "up").arg(int(button)));
    }
    void wheel(int dy, int dx) override { record(QStringLiteral("wheel %1,%2").arg(dy).arg(dx)); }
    bool pressKeys(const QList<unsigned long>& modifiers, unsigned long keysym) override
    {
        QStringList parts;
        for (unsigned long modifier : modifiers) {
            parts.append(QString::number(modifier));
        }
        parts.append(QString::number(keysym));
        record(QStringLiteral("keys ") + parts.join(u'+'));
        return true;
    }
    // Maps at most this many UTF-16 units at a time, as a keyboard with few spare keys would.
    qsizetype spareKeys = 64;
    // Characters it has no key for: a mapping stops before the first.
    QString untypeable;
    qsizetype mapKeys(QStringView text) override
    {
        mapped = text.left(spareKeys).toString();
        for (qsizetype i = 0; i < mapped.size(); ++i) {
            if (untypeable.contains(mapped.at(i))) {
                mapped.truncate(i);
            }
        }
        return mapped.size();
    }
    void typeMapped() override { record(QStringLiteral("type ") + mapped); }
    void unmapKeys() override { mapped.clear(); }
    std::chrono::milliseconds mappingSettle() const override { return std::chrono::milliseconds(1); }
    // What heldModifiers() answers, and how often it was asked.
    HeldModifiers held = HeldModifiers::None;
    int heldLooks = 0;
    HeldModifiers heldModifiers() override
    {
        ++heldLooks;
        return held;
    }
    // How often the window list was read.
    int windowReads = 0;
    QList<Window> windows() override
    {
        ++windowReads;
        return desktopWindows;
    }
    qint64 activeProcess() override { return active; }
    unsigned long activeWindow() override { return activeWindowId; }
    // Windows inside listed ones (a terminal's text area), by the listed window that holds them.
    QHash<unsigned long, unsigned long> innerWindows;
    unsigned long topLevelOf(unsigned long window) override
    {
        for (const Window& candidate : std::as_const(desktopWindows)) {
            if (candidate.id == window) {
                return window;
            }
        }
        const unsigned long holder = innerWindows.value(window);
        for (const Window& candidate : std::as_const(desktopWindows)) {
            if (candidate.id == holder) {
                return holder;
            }
        }
        return 0;
    }
    void activate(unsigned long window) override
    {
        for (const Window& candidate : std::as_const(desktopWindows)) {
            if (candidate.id == window && activationWorks) {
                active = candidate.processId;
                activeWindowId = window;
            }
        }
        record(QStringLiteral("activate %1").arg(window));
    }
    void close(unsigned long window) override { record(QStringLiteral("close %1").arg(window)); }

private:
    void record(const QString& event)
    {
        events.append(event);
        if (then) {
            then(event);
        }
    }
};
