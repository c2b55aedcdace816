#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>

// The copy pill of a dictation card: "Скопировать" with a copy symbol, or "Скопировано" with a
// check mark in green while the text was just copied.
class RecognitionCopyButton : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    explicit RecognitionCopyButton(QWidget* parent = nullptr);

    bool isCopied() const { return m_copied; }
    void setCopied(bool copied);

    QSize sizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString title() const;

    bool m_copied = false;
};
