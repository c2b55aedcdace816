#pragma once

#include <QAbstractButton>
#include <QColor>

#include <optional>

// The chat dock's small icon button: a symbol of 12 points, medium weight, centred in a 28 x 28
// square that is all hit area, with a tooltip. The symbol takes the tint when one is given, else
// the brand colour while the button is active, else the muted colour.
class ChatIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    ChatIconButton(const QString& symbol, const QString& help, QWidget* parent = nullptr);

    void setSymbol(const QString& symbol);
    void setActive(bool active);
    void setTint(const std::optional<QColor>& tint);
    QString symbol() const { return m_symbol; }
    bool isActive() const { return m_active; }
    QColor symbolColor() const;

    QSize sizeHint() const override { return {28, 28}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_symbol;
    bool m_active = false;
    std::optional<QColor> m_tint;
};
