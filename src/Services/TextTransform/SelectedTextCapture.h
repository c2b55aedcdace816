#pragma once

#include "Platform/AccessibleSelection.h"
#include "Services/TextTransform/FrontmostApplication.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <optional>

class Accessibility;
class CaptureClipboard;
class CopyChordSending;
class FrontmostApplicationProviding;

// Reads the text selected in the frontmost application when a dictation starts: the focused
// object's selection over the accessibility bus first; where that cannot answer (browsers and
// Electron applications, whose trees are unreliable or off, or a bus that does not answer), the
// copy shortcut followed by a read of the clipboard, whose previous contents are then put back.
// The copy shortcut is never sent when no frontmost application is known, nor to a terminal
// emulator or a code editor with a terminal built in, where Control+C would interrupt the running
// program. The selected text is never
// logged, only its length.
class SelectedTextCapture : public QObject
{
    Q_OBJECT

public:
    static constexpr int kClipboardWaitMs = 300;

    SelectedTextCapture(const FrontmostApplicationProviding& frontmost, Accessibility& accessibility,
                        CaptureClipboard& clipboard, CopyChordSending& copyChord, QObject* parent = nullptr);

    // The selected text exactly as read (never empty), or none. Never fails.
    QCoro::Task<std::optional<QString>> capture();

    // Applications whose id begins with one of these skip the accessibility path.
    static const QStringList& clipboardFallbackAppIds();
    static bool isBrowserOrElectron(const FrontmostApplication& application);
    // A terminal emulator, known by its id, the last part of a dotted id, or its name.
    static bool isTerminal(const FrontmostApplication& application);
    // A code editor with a terminal built in, known the same way.
    static bool hostsTerminal(const FrontmostApplication& application);

private:
    enum class AccessibilityAnswer
    {
        Text,
        NoSelection,
        Unavailable
    };

    struct AccessibilityReading
    {
        AccessibilityAnswer answer = AccessibilityAnswer::Unavailable;
        QString text;
    };

    QCoro::Task<AccessibilityReading> readViaAccessibility(std::optional<FrontmostApplication> application);
    static AccessibilityReading interpret(const AccessibleSelection& selection,
                                          const FrontmostApplication& application);
    QCoro::Task<std::optional<QString>> readViaClipboard(std::optional<FrontmostApplication> application);

    const FrontmostApplicationProviding& m_frontmost;
    Accessibility& m_accessibility;
    CaptureClipboard& m_clipboard;
    CopyChordSending& m_copyChord;
};
