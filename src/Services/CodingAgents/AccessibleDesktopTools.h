#pragma once

#include "Services/CodingAgents/DesktopTools.h"

#include <QObject>

#include <chrono>

class Accessibility;
class ActiveWindowTracker;
class Clipboard;
class PasteKeystrokePoster;

// The agents' glance and paste on this desktop: the application in front is the active window's
// process (none when it is this application); its window, its focused object and their texts are
// read over the accessibility bus in one request with a deadline, on the accessibility layer's
// thread, and the glance leaves with its secrets masked. The paste goes through the clipboard and the
// desktop's paste keystroke, and the user's clipboard text is put back afterwards.
class AccessibleDesktopTools : public QObject, public DesktopTools
{
    Q_OBJECT

public:
    struct Timing
    {
        std::chrono::milliseconds readLimit{3000};
        std::chrono::milliseconds beforeKeystroke{80};
        std::chrono::milliseconds beforeRestore{1000};
    };

    AccessibleDesktopTools(Accessibility& accessibility, ActiveWindowTracker& activeWindow,
                           Clipboard& clipboard, PasteKeystrokePoster& keystrokes, Timing timing,
                           QObject* parent = nullptr);

    QCoro::Task<QString> glance() override;
    QCoro::Task<QString> paste(QString text) override;

private:
    QCoro::Task<void> pasteThroughClipboard(QString text);

    Accessibility& m_accessibility;
    ActiveWindowTracker& m_activeWindow;
    Clipboard& m_clipboard;
    PasteKeystrokePoster& m_keystrokes;
    Timing m_timing;
};
