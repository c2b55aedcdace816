#pragma once

#include "Core/Base/Generation.h"
#include "Platform/WindowLooks.h"
#include "Shared/Panels/OutlinedContent.h"

#include <QPointer>
#include <QWidget>

class CapsuleRow;
class OverlayState;
class OverlayTextScale;
class RecordingOverlayModel;
class ResultOverlayView;
class UserDefaults;

// The root of the capsule panel: by the overlay state it shows nothing (hidden), the result panel
// (result) or the capsule row (every other state). Each result the model is given is a show of its
// own: it gets a fresh panel with a fresh close countdown, and a countdown of an earlier show never
// closes a later one.
class IndicatorView : public QWidget, public OutlinedContent
{
    Q_OBJECT

public:
    enum class Branch
    {
        Nothing,
        Result,
        Capsule,
    };

    // The result panel's text size lives only as long as this view.
    explicit IndicatorView(RecordingOverlayModel& model, QWidget* parent = nullptr);
    // The result panel's text size is the stored preference.
    IndicatorView(RecordingOverlayModel& model, UserDefaults& defaults, QWidget* parent = nullptr);

    Branch branch() const { return m_branch; }
    ResultOverlayView* resultPanel() const;
    CapsuleRow* capsuleRow() const;
    OverlayTextScale& textScale() const { return *m_textScale; }
    // Where the display server keeps looks of windows for the capsule rows this view shows.
    void setWindowLooks(WindowLooksFactory windowLooks);
    // Whether the capsule's stop buttons pulse (CapsuleRow::setRingsShown), now and in every
    // capsule shown later.
    void setRingsShown(bool shown);
    // The capsule's outline while it is all the view shows; none for the other panels.
    std::optional<QRegion> outlineIn(const QRegion& area) override;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

private:
    IndicatorView(RecordingOverlayModel& model, OverlayTextScale* textScale, QWidget* parent);

    void stateChanged(const OverlayState& state);
    void showResult(const QString& text);
    void showCapsule();
    void replaceContent(QWidget* content, Branch branch);

    QPointer<RecordingOverlayModel> m_model;
    OverlayTextScale* m_textScale;
    QPointer<QWidget> m_content;
    Branch m_branch = Branch::Nothing;
    Generation m_shows;
    WindowLooksFactory m_windowLooks;
    bool m_rings = true;
};
