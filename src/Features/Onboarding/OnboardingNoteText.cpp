#include "Features/Onboarding/OnboardingNoteText.h"

#include "Core/Base/UtcZone.h"
#include "Shared/Extensions/Color.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QDateTime>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr double kNoteFontSize = 16;
constexpr double kNoteLineSpacing = 6;
constexpr int kNoteInsetTop = 18;
constexpr int kNoteInsetSide = 20;
constexpr double kNoteHighlightWiden = 2;
constexpr double kNoteHighlightRadius = 3;
constexpr double kNoteCaretWidth = 2;
constexpr double kNoteCaretHeight = 18;
const QString kNoteTypingGlyph = QStringLiteral("▍");

qint64 noteMsSinceReference()
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), utcZone());
    return reference.msecsTo(QDateTime::currentDateTimeUtc());
}

// Lays the text out at `width`; returns the height of its lines with their spacing.
double layoutNote(QTextLayout& layout, double width)
{
    layout.beginLayout();
    double y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + kNoteLineSpacing;
    }
    layout.endLayout();
    return std::max(0.0, y - kNoteLineSpacing);
}

} // namespace

OnboardingNoteText::OnboardingNoteText(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_caretTimer.setInterval(kCaretIntervalMs);
    connect(&m_caretTimer, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

bool OnboardingNoteText::caretVisibleAt(qint64 msSinceReference)
{
    return (msSinceReference / kCaretIntervalMs) % 2 == 0;
}

void OnboardingNoteText::setContent(const QString& text, const QString& placeholder, bool typingGlyph,
                                    bool highlighted)
{
    m_text = text;
    m_placeholder = placeholder;
    m_typingGlyph = typingGlyph;
    m_highlighted = highlighted;
    if (m_text.isEmpty()) {
        m_caretTimer.start();
    } else {
        m_caretTimer.stop();
    }
    updateGeometry();
    update();
}

QString OnboardingNoteText::shownText() const
{
    return m_typingGlyph ? m_text + kNoteTypingGlyph : m_text;
}

int OnboardingNoteText::heightForWidth(int width) const
{
    QTextLayout layout(m_text.isEmpty() ? m_placeholder : shownText(), KSFont::ksSystem(kNoteFontSize));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const double textHeight = layoutNote(layout, std::max(1, width - 2 * kNoteInsetSide));
    return int(std::ceil(textHeight)) + 2 * kNoteInsetTop;
}

QSize OnboardingNoteText::sizeHint() const
{
    return {400, heightForWidth(400)};
}

void OnboardingNoteText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont font = KSFont::ksSystem(kNoteFontSize);
    const double textWidth = std::max(1, width() - 2 * kNoteInsetSide);
    const QPointF origin(kNoteInsetSide, kNoteInsetTop);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    if (m_text.isEmpty()) {
        QTextLayout layout(m_placeholder, font);
        layout.setTextOption(option);
        layoutNote(layout, textWidth - kNoteCaretWidth - 1);
        const double lineHeight = layout.lineCount() > 0 ? layout.lineAt(0).height() : kNoteCaretHeight;
        if (caretVisibleAt(noteMsSinceReference())) {
            painter.fillRect(QRectF(origin.x(), origin.y() + (lineHeight - kNoteCaretHeight) / 2,
                                    kNoteCaretWidth, kNoteCaretHeight),
                             Onb::accent());
        }
        painter.setPen(Color::hex(0xB9B9BD));
        layout.draw(&painter, origin + QPointF(kNoteCaretWidth + 1, 0));
        return;
    }

    QTextLayout layout(shownText(), font);
    layout.setTextOption(option);
    if (m_typingGlyph) {
        QTextLayout::FormatRange glyph;
        glyph.start = int(m_text.size());
        glyph.length = int(kNoteTypingGlyph.size());
        glyph.format.setForeground(Onb::accent());
        layout.setFormats({glyph});
    }
    const double textHeight = layoutNote(layout, textWidth);
    if (m_highlighted) {
        double right = 0;
        for (int index = 0; index < layout.lineCount(); ++index) {
            right = std::max(right, layout.lineAt(index).naturalTextWidth());
        }
        const QRectF block(origin.x() - kNoteHighlightWiden, origin.y(), right + 2 * kNoteHighlightWiden,
                           textHeight);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Color::hex(0xDCD7F5));
        painter.drawRoundedRect(block, kNoteHighlightRadius, kNoteHighlightRadius);
    }
    painter.setPen(Onb::text());
    layout.draw(&painter, origin);
}
