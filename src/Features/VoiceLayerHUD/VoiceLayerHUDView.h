#pragma once

#include "Models/VoiceLayer/VoiceLayerState.h"

#include <QColor>
#include <QWidget>

#include <functional>

class ContextEngine;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class VoiceLayerModel;

// The developer panel's contents: a live readout of the voice layer (phase dot and caption,
// microphone level, "Слушать" in standby and "Начать"/"Стоп"), the partial transcript, the last
// error, the context inspector and the conversation's turns, newest first. Draws from the model on
// every change it announces and acts only through its two buttons.
class VoiceLayerHUDView : public QWidget
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void()> resumeListening;
        std::function<void()> toggle;
    };

    static constexpr int kMinimumWidth = 420;
    static constexpr int kMinimumHeight = 600;
    static constexpr int kInspectorMinimumHeight = 380;

    VoiceLayerHUDView(VoiceLayerModel& model, ContextEngine& engine, Actions actions,
                      QWidget* parent = nullptr);

    // The phase dot's colour.
    static QColor colour(VoiceLayerPhase phase);
    // "ответ через 1.23 с", a point as the decimal mark whatever the locale.
    static QString latencyText(double seconds);

protected:
    void changeEvent(QEvent* event) override;

private:
    void drawHeader();
    void drawTexts();
    void drawLevel();
    void drawTurns();

    VoiceLayerModel& m_model;
    Actions m_actions;
    QWidget* m_dot = nullptr;
    QLabel* m_caption = nullptr;
    QProgressBar* m_level = nullptr;
    QPushButton* m_listen = nullptr;
    QPushButton* m_toggle = nullptr;
    QLabel* m_partial = nullptr;
    QLabel* m_error = nullptr;
    QVBoxLayout* m_turnsLayout = nullptr;
    QWidget* m_turns = nullptr;
    QWidget* m_turnList = nullptr;
};
