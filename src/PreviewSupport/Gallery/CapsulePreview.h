#pragma once

#include <QWidget>

#include <functional>

class CapsuleRow;
class RecordingOverlayModel;

// The dictation capsule over a model of its own, put into one situation, at a fixed size on a
// plain grey backdrop. Nothing else of the application runs.
class CapsulePreview : public QWidget
{
    Q_OBJECT

public:
    using SetUp = std::function<void(RecordingOverlayModel& model)>;

    CapsulePreview(const SetUp& setUp, const QSize& size, QWidget* parent = nullptr);

    RecordingOverlayModel& model() const { return *m_model; }
    CapsuleRow& row() const { return *m_row; }

private:
    RecordingOverlayModel* m_model;
    CapsuleRow* m_row;
};
