#pragma once

#include <QAbstractButton>

// The share link as a flat grey field: the link verbatim on one line, shortened in the middle
// when it does not fit, the whole of it in the tooltip. The whole field takes clicks.
class ShareLinkField : public QAbstractButton
{
    Q_OBJECT

public:
    explicit ShareLinkField(QWidget* parent = nullptr);

    void setLink(const QString& link);
    QString link() const { return text(); }
    // The link as drawn at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
