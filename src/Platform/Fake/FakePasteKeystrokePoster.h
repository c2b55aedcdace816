#pragma once

#include "Platform/Clipboard.h"
#include "Platform/PasteKeystrokePoster.h"

#include <QStringList>

#include <functional>

// Counts the paste chords it is told to post and, given a clipboard, keeps the text the focused
// application would paste at each one (`pasted`) and hands it to `onPaste`, for a test that logs
// the paste among other events.
class FakePasteKeystrokePoster : public PasteKeystrokePoster
{
public:
    FakePasteKeystrokePoster() = default;
    explicit FakePasteKeystrokePoster(const Clipboard& clipboard,
                                      std::function<void(const QString& text)> onPasted = {})
        : onPaste(std::move(onPasted)), m_clipboard(&clipboard)
    {}

    std::function<void(const QString& text)> onPaste;
    // Whether synthetic input reaches other applications.
    bool available = true;
    int pastes = 0;
    QStringList pasted;
    // What heldModifiers() answers, and how often it was asked.
    HeldModifiers held = HeldModifiers::None;
    int heldLooks = 0;

    bool isSyntheticInputAvailable() override { return available; }
    HeldModifiers heldModifiers() override
    {
        ++heldLooks;
        return held;
    }
    void postPaste() override
    {
        ++pastes;
        const QString text = m_clipboard ? m_clipboard->text() : QString();
        if (m_clipboard) {
            pasted.append(text);
        }
        if (onPaste) {
            onPaste(text);
        }
    }

private:
    const Clipboard* m_clipboard = nullptr;
};
