#pragma once

#include <QList>
#include <QWidget>

class DSCloseButton;

// The body of a modal editor: a header with the title and the close button, a column of
// fields 16 pt apart (not scrolled), and a band of actions at the trailing end along the
// bottom. It never closes itself: the close button only asks.
class DSFormSheet : public QWidget
{
    Q_OBJECT

public:
    DSFormSheet(const QString& title, const QList<QWidget*>& fields, const QList<QWidget*>& actions,
                QWidget* parent = nullptr);

    DSCloseButton* closeButton() const { return m_close; }
    QWidget* actionBand() const { return m_band; }

signals:
    void closeRequested();

private:
    DSCloseButton* m_close;
    QWidget* m_band;
};
