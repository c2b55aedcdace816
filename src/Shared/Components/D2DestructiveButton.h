#pragma once

#include <QAbstractButton>

class DSHoverTracker;

// A red symbol and title on white inside a thin pink border; under the pointer the fill turns
// pale red and the border darker, at once. It asks for no confirmation.
class D2DestructiveButton : public QAbstractButton
{
    Q_OBJECT

public:
    D2DestructiveButton(const QString& systemImage, const QString& title, QWidget* parent = nullptr);

    bool isHovering() const;
    QColor fillColor() const;
    QColor borderColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    DSHoverTracker* m_hover;
};
