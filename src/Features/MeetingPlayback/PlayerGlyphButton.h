#pragma once

#include "Features/MeetingPlayback/PlayerGlyph.h"

#include <QAbstractButton>

// A round button carrying one of the player's symbols (the play disc, the full-screen button).
class PlayerGlyphButton : public QAbstractButton
{
public:
    // `fill` transparent draws the symbol alone; `size` is the button's diameter or width.
    PlayerGlyphButton(QSize size, QColor fill, QColor glyphColor, double glyphSize,
                      QWidget* parent = nullptr);

    void setGlyph(PlayerGlyph::Kind kind);
    PlayerGlyph::Kind glyph() const { return m_glyph; }
    QSize sizeHint() const override { return m_size; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize m_size;
    QColor m_fill;
    QColor m_glyphColor;
    double m_glyphSize = 12;
    PlayerGlyph::Kind m_glyph = PlayerGlyph::Kind::Play;
};
