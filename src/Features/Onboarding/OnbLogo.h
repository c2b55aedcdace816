#pragma once

#include <QWidget>

// The application's logo on a white rounded tile, `size` points square. The tile fills the top
// nine tenths of the square; the logo image is stretched over the whole square.
class OnbLogo : public QWidget
{
    Q_OBJECT

public:
    explicit OnbLogo(int size, QWidget* parent = nullptr);

    // The white tile inside the square.
    QRectF tileRect() const;
    double tileRadius() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_size;
};
