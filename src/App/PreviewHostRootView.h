#pragma once

#include <QWidget>

// What the main window shows in a preview host: a transparent, empty 1 x 1 view.
class PreviewHostRootView : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewHostRootView(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {1, 1}; }
};
