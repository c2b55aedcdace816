#pragma once

#include "Features/Indicator/ErrorCardView.h"
#include "Features/Indicator/TranscriptPanelView.h"
#include "Models/Indicator/OverlayError.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <variant>

class RecordingOverlayModel;

// The root of the text panel's window above the capsule: the running transcript while the user
// dictates, the last transcript dimmed while it is processed, the error card in an error state and
// nothing otherwise (always nothing in a meeting). The content rests on the bottom of the window,
// centred, with a clear margin on every side for its shadow; it follows every change of the model.
class TextPanelContent : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 460;
    static constexpr int kShadowPad = 10;

    struct Transcript
    {
        QString text;
        bool live = false;
        friend bool operator==(const Transcript&, const Transcript&) = default;
    };
    // What the panel shows; no value means nothing.
    using Content = std::optional<std::variant<Transcript, OverlayError>>;

    explicit TextPanelContent(RecordingOverlayModel& model, QWidget* parent = nullptr);

    static Content contentFor(const RecordingOverlayModel& model);

    const Content& content() const { return m_content; }
    TranscriptPanelView* transcriptPanel() const { return m_transcript; }
    ErrorCardView* errorCard() const { return m_errorCard; }

private:
    void modelChanged();
    void showTranscript(const Transcript& transcript);
    void showError(const OverlayError& error);
    void clear();

    QPointer<RecordingOverlayModel> m_model;
    Content m_content;
    QPointer<TranscriptPanelView> m_transcript;
    QPointer<ErrorCardView> m_errorCard;
};
