#pragma once

#include <QWidget>

// The main window's content card: the content gradient in a rectangle with 11 pt corners and a
// hairline border drawn inside its edge; what it holds is clipped to its corners.
class MainWindowContentCard : public QWidget
{
    Q_OBJECT

public:
    explicit MainWindowContentCard(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
