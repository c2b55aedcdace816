#pragma once

#include "Shared/Styles/DSShadowCaster.h"

#include <QAbstractButton>

class DSTween;

// The copy pill of a dictation card: "Скопировать" with a copy symbol, or "Скопировано" with a
// check mark in green while the text was just copied. Hidden, it is transparent, drawn 4 pt higher
// and lets clicks through; it slides in and out on the hover curve. It draws the slide itself, so
// it adds no graphics effect inside the card's own.
class RecognitionCopyButton : public QAbstractButton, public DSShadowCaster
{
    Q_OBJECT

public:
    explicit RecognitionCopyButton(QWidget* parent = nullptr);

    bool isCopied() const { return m_copied; }
    void setCopied(bool copied);

    bool isRevealed() const { return m_revealed; }
    void setRevealed(bool revealed);

    QSize sizeHint() const override;
    QList<Shape> castShadows() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QString title() const;

    bool m_copied = false;
    bool m_revealed = false;
    DSTween* m_reveal;
};
