#pragma once

#include <QAbstractButton>

// A tab of the recording window's header: an optional icon, the title, and an underline in the
// primary colour while selected (semibold ink when selected, medium muted otherwise).
class RecordingTabButton : public QAbstractButton
{
    Q_OBJECT

public:
    RecordingTabButton(const QString& title, QWidget* icon = nullptr, QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont titleFont() const;
    int iconWidth() const;

    QWidget* m_icon;
};
