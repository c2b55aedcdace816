/*
 * Turns the model's state into at most one child widget, a transcript panel or an error card. Four
 * model signals lead to modelChanged(), which asks contentFor() what should show, compares it with
 * m_content where that matters, and then updates, replaces or removes the child. The card's
 * buttons call back into the model and do not touch this widget directly.
 */
#include "Features/Indicator/TextPanelContent.h"

#include "Features/Indicator/ErrorCardView.h"
#include "Features/Indicator/TranscriptPanelView.h"
#include "Models/Indicator/RecordingOverlayModel.h"

#include <QVBoxLayout>

TextPanelContent::TextPanelContent(RecordingOverlayModel& model, QWidget* parent)
    : QWidget(parent), m_model(&model)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kShadowPad, kShadowPad, kShadowPad, kShadowPad);
    column->setSpacing(0);
    // The stretch takes up the spare height above, which is what presses the content added after
    // it to the bottom.
    column->addStretch(1);

    connect(&model, &RecordingOverlayModel::stateChanged, this, &TextPanelContent::modelChanged);
    connect(&model, &RecordingOverlayModel::meetingModeChanged, this, &TextPanelContent::modelChanged);
    connect(&model, &RecordingOverlayModel::lastTranscriptTextChanged, this, &TextPanelContent::modelChanged);
    connect(&model, &RecordingOverlayModel::detectedCommandChanged, this, &TextPanelContent::modelChanged);
    // The signals report only later changes, so the state the model already has is picked up here.
    modelChanged();
}

TextPanelContent::Content TextPanelContent::contentFor(const RecordingOverlayModel& model)
{
    if (model.meetingMode()) {
        return std::nullopt;
    }
    const OverlayState& state = model.state();
    switch (state.kind()) {
    case OverlayState::Kind::Transcribing:
        return Transcript{state.text(), true};
    case OverlayState::Kind::Error:
        return state.overlayError();
    case OverlayState::Kind::Processing:
        if (model.lastTranscriptText().isEmpty()) {
            return std::nullopt;
        }
        return Transcript{model.lastTranscriptText(), false};
    default:
        return std::nullopt;
    }
}

void TextPanelContent::modelChanged()
{
    if (!m_model) {
        return;
    }
    const Content next = contentFor(*m_model);
    if (!next) {
        clear();
    } else if (const auto* transcript = std::get_if<Transcript>(&*next)) {
        // Passed on even when it equals m_content: the detected command is not part of Content and
        // may be the only thing that changed.
        showTranscript(*transcript);
    } else if (!m_content || *m_content != *next) {
        // Reached only for a new error, so a signal that leaves the error as it was keeps the
        // present card.
        showError(std::get<OverlayError>(*next));
    }
    // Stored last, because the comparison above needs the previous content.
    m_content = next;
}

void TextPanelContent::showTranscript(const Transcript& transcript)
{
    // One panel for the whole dictation: it keeps its scroll place while the text grows.
    if (m_transcript) {
        m_transcript->setTranscript(transcript.text, transcript.live, m_model->detectedCommand());
        return;
    }
    clear();
    m_transcript = new TranscriptPanelView(transcript.text, transcript.live, m_model->detectedCommand());
    // The cast gives access to the overload with an alignment, which QLayout lacks; it holds
    // because the constructor installs a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addWidget(m_transcript, 0, Qt::AlignHCenter);
}

void TextPanelContent::showError(const OverlayError& error)
{
    clear();
    // The callbacks hold a guarded pointer, which turns null if the model is destroyed before the
    // card.
    QPointer<RecordingOverlayModel> model = m_model;
    std::function<void()> onAction;
    if (error.action) {
        onAction = [model, action = *error.action] {
            if (model) {
                model->chooseErrorAction(action);
            }
        };
    }
    auto onClose = [model] {
        if (model) {
            model->closeResult();
        }
    };
    m_errorCard = new ErrorCardView(error, std::move(onAction), std::move(onClose));
    // As wide as the window allows up to the card's own limit, centred.
    layout()->addWidget(m_errorCard);
}

void TextPanelContent::clear()
{
    // The content may be the one whose button got us here: it goes once that call is over.
    for (QWidget* content :
         {static_cast<QWidget*>(m_transcript.data()), static_cast<QWidget*>(m_errorCard.data())}) {
        if (content) {
            // Hidden at once, since deleteLater() leaves the widget alive until control returns to
            // the event loop.
            content->hide();
            layout()->removeWidget(content);
            content->deleteLater();
        }
    }
    // The guarded pointers would turn null only on the actual deletion; until then
    // showTranscript() would take the discarded panel for a usable one.
    m_transcript = nullptr;
    m_errorCard = nullptr;
}
