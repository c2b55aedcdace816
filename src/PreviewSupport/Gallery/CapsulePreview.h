#pragma once

#include <QWidget>

#include <functional>

class CapsuleRow;
class IndicatorView;
class RecordingOverlayModel;

// The overlay's root view over a model of its own, put into one situation, at a fixed size on a
// plain grey backdrop. Nothing else of the application runs.
class CapsulePreview : public QWidget
{
    Q_OBJECT

public:
    using SetUp = std::function<void(RecordingOverlayModel& model)>;

    CapsulePreview(const SetUp& setUp, const QSize& size, QWidget* parent = nullptr);

    RecordingOverlayModel& model() const { return *m_model; }
    // The capsule the root view shows; every preview is in a state that shows one.
    CapsuleRow& row() const;

private:
    RecordingOverlayModel* m_model;
    IndicatorView* m_view;
};
