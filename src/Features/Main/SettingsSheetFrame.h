#pragma once

#include <QWidget>

#include <functional>

class DSSheetHeader;

// The settings sheet's frame: its header with the title and the close button. The settings tabs
// come with their own screens.
class SettingsSheetFrame : public QWidget
{
    Q_OBJECT

public:
    explicit SettingsSheetFrame(std::function<void()> onClose, QWidget* parent = nullptr);

    DSSheetHeader* header() const { return m_header; }

private:
    DSSheetHeader* m_header;
};
