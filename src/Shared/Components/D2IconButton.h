#pragma once

#include <QAbstractButton>

class DSHoverTracker;

// A borderless 28 pt icon button; under the pointer it gets a light fill, red when destructive.
// Hover switches at once; `help` is shown verbatim as its tooltip.
class D2IconButton : public QAbstractButton
{
    Q_OBJECT

public:
    D2IconButton(const QString& systemImage, bool isDestructive = false, const QString& help = {},
                 QWidget* parent = nullptr);

    bool isHovering() const;
    QColor symbolColor() const;
    QColor fillColor() const;
    QSize sizeHint() const override { return QSize(28, 28); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_destructive;
    DSHoverTracker* m_hover;
};
