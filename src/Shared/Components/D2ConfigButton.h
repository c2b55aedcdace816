#pragma once

#include <QAbstractButton>

class DSHoverTracker;

// A bordered 32 pt settings button ("gearshape" unless told otherwise) that turns brand
// tinted under the pointer, at once.
class D2ConfigButton : public QAbstractButton
{
    Q_OBJECT

public:
    explicit D2ConfigButton(const QString& systemImage = QStringLiteral("gearshape"),
                            const QString& help = {}, QWidget* parent = nullptr);

    bool isHovering() const;
    QColor symbolColor() const;
    QColor fillColor() const;
    QColor borderColor() const;
    QSize sizeHint() const override { return QSize(32, 32); }
    // The whole button is drawn at this opacity (1 unless told otherwise).
    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    DSHoverTracker* m_hover;
    qreal m_opacity = 1;
};
