#pragma once

#include <QWidget>

// A small chip with a word in capitals, shown verbatim; `isOff` only lightens the text.
class D2Tag : public QWidget
{
    Q_OBJECT

public:
    explicit D2Tag(const QString& text, bool isOff = false, QWidget* parent = nullptr);

    QColor textColor() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_off;
};
