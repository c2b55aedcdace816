#pragma once

#include <QMainWindow>

// The interactive gallery: every entry on one scrolling page, grouped by section, with a live
// sheet to open.
class GalleryWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit GalleryWindow(QWidget* parent = nullptr);
};
