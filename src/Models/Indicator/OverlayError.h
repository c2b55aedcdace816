#pragma once

#include "Models/Indicator/OverlayErrorAction.h"

#include <QString>

#include <optional>

// One piece of trouble the overlay reports: a symbol, a headline, an optional explanation, a colour
// family and an optional button. All texts are plain text, never rich text.
struct OverlayError
{
    enum class Tone
    {
        Network,
        Permission,
    };
    // Which card it is: the cards with fixed texts can be made again in another language.
    enum class Card
    {
        MicrophonePermission,
        AccessibilityPermission,
        Connection,
        Generic,
    };

    QString icon;
    QString title;
    std::optional<QString> detail;
    Tone tone = Tone::Permission;
    std::optional<QString> buttonTitle;
    std::optional<OverlayErrorAction> action;
    Card card = Card::Generic;

    // No access to the microphone, in the interface language of the call.
    static OverlayError microphonePermission();
    // The paste cannot reach other applications; `advice` is what the user can do in this session,
    // as the settings' permission rows say it.
    static OverlayError accessibilityPermission(const QString& advice);
    // The message is the cause as the caller saw it; the card itself shows fixed texts.
    static OverlayError connection(const QString& message);
    // The message, unchanged, is the headline.
    static OverlayError generic(const QString& message);

    // The same card in the interface language of the call: its fixed texts looked up again, the
    // words it was given (the advice, a message) as they were.
    OverlayError inCurrentLanguage() const;

    friend bool operator==(const OverlayError&, const OverlayError&) = default;
};
