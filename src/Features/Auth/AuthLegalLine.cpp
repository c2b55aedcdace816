#include "Features/Auth/AuthLegalLine.h"

#include "Platform/UrlOpener.h"
#include "Shared/Extensions/KSFont.h"
#include "Shared/OnboardingKit/Onb.h"

#include <QEvent>
#include <QRegularExpression>

namespace {

// A link's text holds no brackets and its target no spaces or parentheses.
const QRegularExpression kLink(QStringLiteral(R"(\[([^\[\]]+)\]\(([^()\s]+)\))"));
const QRegularExpression kStrayMarkup(QStringLiteral(R"([\[\]])"));
// Enough for the widths one layout pass asks and the one the line is shown at.
constexpr std::size_t kHeightsKept = 4;

QString escapedText(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

AuthLegalLine::AuthLegalLine(UrlOpener& opener, const QString& apiBaseURL, QWidget* parent)
    : QLabel(parent), m_opener(opener)
{
    setFont(KSFont::ksSystem(12));
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, Onb::faint());
    palette.setColor(QPalette::Link, Onb::link());
    setPalette(palette);
    setWordWrap(true);
    setOpenExternalLinks(false);

    const QString source = sourceText(apiBaseURL);
    const std::optional<QString> html = linksToHtml(source, Onb::link());
    if (!html) {
        setTextFormat(Qt::PlainText);
        setText(source);
        return;
    }
    setTextFormat(Qt::RichText);
    setText(*html);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    for (const QRegularExpressionMatch& match : kLink.globalMatch(source)) {
        m_targets.append(match.captured(2));
    }
    connect(this, &QLabel::linkActivated, this, &AuthLegalLine::openLink);
}

QString AuthLegalLine::sourceText(const QString& apiBaseURL)
{
    return tr("Продолжая, вы принимаете [Условия](%1/terms) и [Политику конфиденциальности](%2/privacy)")
        .arg(apiBaseURL, apiBaseURL);
}

std::optional<QString> AuthLegalLine::linksToHtml(const QString& markdown, const QColor& linkColor)
{
    QString html;
    qsizetype position = 0;
    const auto appendLiteral = [&](const QString& literal) {
        if (literal.contains(kStrayMarkup)) {
            return false;
        }
        html += escapedText(literal);
        return true;
    };
    for (const QRegularExpressionMatch& match : kLink.globalMatch(markdown)) {
        if (!appendLiteral(markdown.mid(position, match.capturedStart() - position))) {
            return std::nullopt;
        }
        html += QStringLiteral("<a href=\"%1\" style=\"color: %2; text-decoration: none;\">%3</a>")
                    .arg(match.captured(2).toHtmlEscaped(), linkColor.name(), escapedText(match.captured(1)));
        position = match.capturedEnd();
    }
    if (!appendLiteral(markdown.mid(position))) {
        return std::nullopt;
    }
    return html;
}

int AuthLegalLine::heightForWidth(int width) const
{
    for (const auto& [asked, height] : m_heights) {
        if (asked == width) {
            return height;
        }
    }
    const int height = QLabel::heightForWidth(width);
    if (m_heights.size() == kHeightsKept) {
        m_heights.erase(m_heights.begin());
    }
    m_heights.emplace_back(width, height);
    return height;
}

void AuthLegalLine::changeEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::ContentsRectChange:
        m_heights.clear();
        break;
    default:
        break;
    }
    QLabel::changeEvent(event);
}

void AuthLegalLine::openLink(const QString& link)
{
    m_opener.open(QUrl(link, QUrl::StrictMode), {QStringLiteral("http"), QStringLiteral("https")});
}
