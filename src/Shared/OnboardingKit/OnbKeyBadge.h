#pragma once

#include <QWidget>

// A key cap naming a key, shown as given: 14 pt semibold on white, 28 points high, 10 points each
// side of the text, a 1-point grey border.
class OnbKeyBadge : public QWidget
{
    Q_OBJECT

public:
    explicit OnbKeyBadge(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    static QFont badgeFont();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
