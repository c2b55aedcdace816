#pragma once

#include "Features/VoiceLayerHUD/VoiceLayerHUDView.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QTimer>

#include <chrono>
#include <memory>

class ContextEngine;
class OverlayWindowHints;
class ToolPanel;
class VoiceLayerModel;

// The voice layer's developer panel "Собеседник — прототип": a floating tool window near the
// top-right corner of the screen whose contents are the VoiceLayerHUDView. The application never
// shows it by itself; hideLater(), called whenever the voice layer switches off, hides a shown
// panel a few seconds later unless it is shown again first. Lives on the main thread.
class VoiceLayerHUD : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kHideDelay{4000};
    static constexpr int kWidth = 460;
    static constexpr int kHeight = 780;

    VoiceLayerHUD(ContextEngine& engine, const OverlayWindowHints* hints = nullptr,
                  std::chrono::milliseconds hideDelay = kHideDelay, QObject* parent = nullptr);
    ~VoiceLayerHUD() override;

    // Cancels a pending hide and brings the panel to the front without activating it. The first
    // call makes the panel over this model and these actions; later calls keep showing those, at
    // the frame the panel has now.
    void show(VoiceLayerModel& model, VoiceLayerHUDView::Actions actions);
    // Hides the panel after the delay, unless show() comes first; a later call restarts the wait.
    void hideLater();

    // The panel, once made.
    QWidget* panel() const;
    bool isHidePending() const { return m_hideTimer.isActive(); }

    // Where the panel's frame starts in an available screen area: its right edge 20 pixels inside
    // the area's, its top 20 pixels below the area's.
    static QPoint origin(const QRect& available);

private:
    void hideNow();

    ContextEngine& m_engine;
    const OverlayWindowHints* m_hints;
    std::unique_ptr<ToolPanel> m_panel;
    QTimer m_hideTimer;
};
