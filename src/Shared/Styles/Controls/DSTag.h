#pragma once

#include <QWidget>

// A small upper-case label (shown verbatim) on a neutral rounded tile.
class DSTag : public QWidget
{
    Q_OBJECT

public:
    explicit DSTag(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    QSize sizeHint() const override;
    static QFont tagFont();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
