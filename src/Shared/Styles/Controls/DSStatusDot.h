#pragma once

#include <QColor>
#include <QWidget>

// A coloured dot followed by a status text; green when positive, amber otherwise.
class DSStatusDot : public QWidget
{
    Q_OBJECT

public:
    DSStatusDot(const QString& text, bool isPositive, QWidget* parent = nullptr);

    bool isPositive() const { return m_positive; }
    QColor dotColor() const;
    QColor textColor() const;
    QSize sizeHint() const override;

    static constexpr double kDot = 7;
    static constexpr double kSpacing = 6;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_positive;
};
