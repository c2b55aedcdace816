#pragma once

#include <QWidget>

class QScrollArea;

// A screen's frame: a header band that does not scroll above a vertically scrolling content
// area, both in one column of at most 1015 pt centred in the window.
class DSScreenScaffold : public QWidget
{
    Q_OBJECT

public:
    DSScreenScaffold(QWidget* header, QWidget* content, QWidget* parent = nullptr);

    static constexpr int maxColumnWidth = 1015;
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* m_scroll;
    QWidget* m_headerBand = nullptr;
};
