#pragma once

#include <QWidget>

// The push-to-talk key drawn as a small brand-coloured key cap with a darker edge below it.
class HotkeyKeycap : public QWidget
{
    Q_OBJECT

public:
    explicit HotkeyKeycap(const QString& label = {}, QWidget* parent = nullptr);

    QString label() const { return m_label; }
    void setLabel(const QString& label);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_label;
};
