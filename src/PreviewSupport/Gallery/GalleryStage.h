#pragma once

#include <QWidget>

// The backdrop a gallery entry is shown on: the window colour with room around the control
// for its shadows.
class GalleryStage : public QWidget
{
    Q_OBJECT

public:
    explicit GalleryStage(QWidget* control, QWidget* parent = nullptr);

    QWidget* control() const { return m_control; }

private:
    QWidget* m_control;
};
