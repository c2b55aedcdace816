/*
 * Builds a wrapping rich-text label, so that line height can be set by a style, from text escaped
 * beforehand.
 */
#include "Features/Meetings/SelectableText.h"

#include <QFontMetricsF>
#include <QLabel>

QLabel* SelectableText::make(const QString& text, const QFont& font, const QColor& color,
                             double extraLineSpacing, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setCursor(Qt::IBeamCursor);
    label->setTextFormat(Qt::RichText);
    const double lineHeight = QFontMetricsF(font).lineSpacing();
    // With a 20-unit line and 5 extra, 100 * 25 / 20 gives 125%.
    const int percent = qRound(100.0 * (lineHeight + extraLineSpacing) / lineHeight);
    QString escaped = text.toHtmlEscaped();
    // Comes after the escaping, which would otherwise turn these tags into visible text.
    escaped.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Colour and text go in through one arg() call, so a "%1" inside the text is not taken for a
    // placeholder.
    label->setText(
        QStringLiteral("<p style=\"margin:0; line-height:%1%; color:%2; white-space:pre-wrap\">%3</p>")
            .arg(percent)
            .arg(color.name(), escaped));
    label->setAccessibleName(text);
    return label;
}
