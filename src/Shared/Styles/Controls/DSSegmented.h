#pragma once

#include <QList>
#include <QPair>
#include <QVariant>
#include <QWidget>

class DSSegmentButton;

// A compact choice among a few options: segments in a tinted rounded track, the selected one
// on a white pill. It keeps its natural size: it never truncates and never stretches.
class DSSegmented : public QWidget
{
    Q_OBJECT

public:
    using Option = QPair<QVariant, QString>;

    DSSegmented(const QList<Option>& options, const QVariant& selection, QWidget* parent = nullptr);

    QVariant selection() const { return m_selection; }
    void setSelection(const QVariant& selection);
    QList<DSSegmentButton*> segments() const { return m_segments; }

    QSize sizeHint() const override;

signals:
    void selectionChanged(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applySelection(const QVariant& selection, bool animated);
    QList<DSSegmentButton*> m_segments;
    QVariant m_selection;
};
