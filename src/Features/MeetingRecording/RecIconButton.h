#pragma once

#include <QAbstractButton>
#include <QString>
#include <QVariantAnimation>

// The recording window's compact button: a symbol, optionally a short title after it, on a rounded
// fill that answers the pointer. `filled` rests on the segment track colour; `onTrack` (which wins)
// sits on a tinted track and turns white under the pointer.
class RecIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    RecIconButton(QString symbol, QString title, const QString& help, bool filled = false,
                  bool onTrack = false, QWidget* parent = nullptr);

    QColor background() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void fadeTo(const QColor& fill);

    QString m_symbol;
    // The fill eases to its new colour over 0.15 s when the pointer comes or goes.
    QVariantAnimation m_fade;
    bool m_filled;
    bool m_onTrack;
    bool m_hovered = false;
};
