#pragma once

#include <QWidget>

class DSCloseButton;

// The top block of a tabbed sheet: its title and the close button, with the caller's tab row
// 18 pt below. Draws nothing of its own.
class DSSheetHeader : public QWidget
{
    Q_OBJECT

public:
    DSSheetHeader(const QString& title, QWidget* tabs = nullptr, QWidget* parent = nullptr);

    DSCloseButton* closeButton() const { return m_close; }

signals:
    void closeRequested();

private:
    DSCloseButton* m_close;
};
