#pragma once

#include "Platform/AudioSourceCatalog.h"

#include <QWidget>

class MicCapture;

// The microphone check's list of microphones, opened below its "Сменить микрофон" button: the
// title "Микрофон" and one row per source of the capture (a check mark on the one in use), or
// "Микрофоны не найдены". A click on a row switches the capture to that source and closes the
// list; a click outside closes it without a change. Always drawn light, 248 points wide, as tall
// as its rows (it never scrolls). It follows the capture while open.
class MicPickerPopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kPickerWidth = 248;
    static constexpr int kPickerRowHeight = 36;

    MicPickerPopover(MicCapture& mic, QWidget* parent = nullptr);

    // Opens under `anchor`, its left edge on the anchor's.
    void showBelow(QWidget* anchor);
    // The row under a point of the list, if any.
    std::optional<int> rowAt(const QPoint& position) const;
    QRect rowRect(int row) const;

    QSize sizeHint() const override;

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void relayout();

    MicCapture& m_mic;
};
