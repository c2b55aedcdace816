/*
 * Shows a shell command as selectable text beside a copy button, on a rounded strip it paints
 * itself. A press runs copy(), which hands the stored command to the clipboard, and setCopied()
 * flips the state that showTexts() turns into label and fill. showTexts() rebuilds both widgets
 * from m_command and m_copied, so the constructor, a state change and a language change share it.
 */
#include "Features/Settings/CommandChip.h"

#include "Models/Indicator/IndicatorStyle.h"
#include "Platform/Clipboard.h"

#include <QEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>

namespace {

constexpr double kChipRadius = 9;
constexpr int kCopyHeight = 22;

// The size is applied in pixels, so the text keeps its size whatever the screen's font DPI.
QFont monospaced(int points)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(points);
    return font;
}

} // namespace

CommandChip::CommandChip(QString command, Clipboard& clipboard, QWidget* parent)
    : QWidget(parent), m_command(std::move(command)), m_clipboard(clipboard), m_text(new QLabel),
      m_copy(new QPushButton)
{
    m_text->setFont(monospaced(12));
    m_text->setTextFormat(Qt::RichText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_text->setWordWrap(false);
    m_text->setMinimumWidth(0);
    // The label's width hint is ignored: a long command is clipped instead of widening the strip.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    QFont buttonFont = font();
    buttonFont.setPixelSize(11);
    buttonFont.setWeight(QFont::DemiBold);
    m_copy->setFont(buttonFont);
    m_copy->setFlat(true);
    m_copy->setCursor(Qt::PointingHandCursor);
    m_copy->setFixedHeight(kCopyHeight);
    connect(m_copy, &QPushButton::clicked, this, &CommandChip::copy);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 6, 6);
    row->setSpacing(10);
    row->addWidget(m_text, 1);
    row->addWidget(m_copy, 0, Qt::AlignVCenter);
    showTexts();
}

void CommandChip::copy()
{
    m_clipboard.setText(m_command);
    setCopied(true);
    // Every press schedules its own reset; a later press does not move an earlier one.
    QTimer::singleShot(kResetMs, this, [this] { setCopied(false); });
}

void CommandChip::setCopied(bool copied)
{
    m_copied = copied;
    showTexts();
}

void CommandChip::showTexts()
{
    // The command is escaped before its spaces become non-breaking entities, or the entity's own
    // ampersand would be escaped too. The three-argument arg() fills all places in one pass, so a
    // "%1" inside the command stays as it is.
    m_text->setText(
        QStringLiteral("<span style=\"color:%1\">%2</span><span style=\"color:#ffffff\">%3</span>")
            .arg(IndicatorStyle::lavenderLight.name(), tr("$ ").toHtmlEscaped(),
                 m_command.toHtmlEscaped().replace(QLatin1Char(' '), QStringLiteral("&nbsp;"))));
    m_copy->setText(m_copied ? tr("Скопировано") : tr("Копировать"));
    const QColor fill = m_copied ? IndicatorStyle::lavender : QColor(255, 255, 255, 31);
    // kCopyHeight / 2 is 11, which rounds the ends of the 22-pixel button into half circles.
    m_copy->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; padding: 0 10px; "
                                         "border-radius: %1px; background: rgba(%2, %3, %4, %5); }")
                              .arg(kCopyHeight / 2)
                              .arg(fill.red())
                              .arg(fill.green())
                              .arg(fill.blue())
                              .arg(fill.alpha()));
}

void CommandChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kChipRadius, kChipRadius);
    painter.fillPath(path, IndicatorStyle::ink);
}

void CommandChip::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        showTexts();
    }
    QWidget::changeEvent(event);
}
