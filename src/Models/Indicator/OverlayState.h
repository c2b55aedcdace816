#pragma once

#include "Models/Indicator/OverlayError.h"

#include <QString>

// What the overlay shows. Transcribing and Result carry a text, Error carries an error; the other
// kinds carry nothing. Two states are equal when they are the same kind with equal payloads.
class OverlayState
{
public:
    enum class Kind
    {
        Transcribing,
        Result,
        Error,
        Hidden,
        Bubble,
        Listening,
        Processing,
        Done,
    };

    OverlayState() = default;

    static OverlayState transcribing(const QString& text) { return OverlayState(Kind::Transcribing, text); }
    static OverlayState result(const QString& text) { return OverlayState(Kind::Result, text); }
    static OverlayState error(const OverlayError& error);
    static OverlayState hidden() { return OverlayState(Kind::Hidden); }
    static OverlayState bubble() { return OverlayState(Kind::Bubble); }
    static OverlayState listening() { return OverlayState(Kind::Listening); }
    static OverlayState processing() { return OverlayState(Kind::Processing); }
    static OverlayState done() { return OverlayState(Kind::Done); }

    Kind kind() const { return m_kind; }
    bool is(Kind kind) const { return m_kind == kind; }
    // The running transcript or the result; empty for the other kinds.
    QString text() const { return m_text; }
    // The error of an Error state; a default error for the other kinds.
    const OverlayError& overlayError() const { return m_error; }

    // One number per kind, payload ignored: views animate when it changes, not when a transcript
    // grows.
    int discriminant() const;

    friend bool operator==(const OverlayState&, const OverlayState&) = default;

private:
    explicit OverlayState(Kind kind, const QString& text = {}) : m_kind(kind), m_text(text) {}

    Kind m_kind = Kind::Hidden;
    QString m_text;
    OverlayError m_error;
};
