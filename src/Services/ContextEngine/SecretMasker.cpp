#include "Services/ContextEngine/SecretMasker.h"

#include <QList>
#include <QRegularExpression>

#include <vector>

namespace {

struct Rule
{
    QRegularExpression expression;
    QString replacement;
};

QList<Rule> buildRules()
{
    const QString bullets = SecretMasker::kMask.toString();
    const struct
    {
        const char16_t* pattern;
        QString replacement;
    } sources[] = {
        // A keyword (any case) and its separator stay; the value after them is hidden.
        {u"(?i)\\b(парол\\w*|password|passwd|pass|pwd|pin|пин|токен\\w*|token|secret|секрет\\w*|ключ\\w*"
         u"|api[_ -]?key|access[_ -]?key)\\b(\\s*[:=\u2014\u2013-]\\s*)\\S+",
         QStringLiteral("\\1\\2") + bullets},
        // Secret keys of the "sk-", "pk-", "rk-" family.
        {u"\\b(?:sk|pk|rk)-[A-Za-z0-9_\\-]{16,}", bullets},
        // Repository-host access tokens: "ghp_", "gho_", "ghu_", "ghs_", "ghr_".
        {u"\\bgh[pousr]_[A-Za-z0-9]{20,}", bullets},
        // Chat-workspace tokens: "xoxb-", "xoxa-", "xoxp-", "xoxr-".
        {u"\\bxox[bapr]-[A-Za-z0-9\\-]{10,}", bullets},
        // Cloud access-key identifiers.
        {u"\\bAKIA[A-Z0-9]{16}\\b", bullets},
        // Signed web tokens: the header segment begins with the encoding of `{"` and a letter.
        {u"\\beyJ[A-Za-z0-9_\\-]{10,}\\.[A-Za-z0-9_\\-]{10,}\\.[A-Za-z0-9_\\-]{5,}", bullets},
        // Card numbers: 13 to 19 digits, each optionally followed by one space or hyphen.
        {u"\\b(?:\\d[ \\-]?){13,19}\\b", bullets},
    };
    QList<Rule> rules;
    for (const auto& source : sources) {
        QRegularExpression expression(QString::fromUtf16(source.pattern),
                                      QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid()) {
            continue;
        }
        expression.optimize();
        rules.append({std::move(expression), source.replacement});
    }
    return rules;
}

const QList<Rule>& rules()
{
    static const QList<Rule> built = buildRules();
    return built;
}

bool isTokenCharacter(QChar c)
{
    return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-'));
}

// A character that counts for a word boundary, as for the expressions above (Unicode properties).
bool isWordCharacter(QChar c)
{
    const QChar::Category category = c.category();
    return c.isLetterOrNumber() || c == QLatin1Char('_') || category == QChar::Mark_NonSpacing ||
           category == QChar::Punctuation_Connector;
}

constexpr qsizetype kLongToken = 28;

// Long mixed tokens: 28 or more ASCII letters, digits, underscores and hyphens between two word
// boundaries, where the run of such characters from the start on holds a digit and a letter. One
// pass over each run: an expression with look-aheads looked to the end of the run again from every
// boundary inside it, which on a long run of hyphen-joined words took quadratic time.
QString maskLongTokens(const QString& text)
{
    const qsizetype size = text.size();
    const auto word = [&](qsizetype i) { return i >= 0 && i < size && isWordCharacter(text.at(i)); };
    const auto boundary = [&](qsizetype i) { return word(i - 1) != word(i); };
    QString result;
    qsizetype copied = 0;
    qsizetype start = 0;
    while (start < size) {
        if (!isTokenCharacter(text.at(start))) {
            ++start;
            continue;
        }
        qsizetype end = start;
        while (end < size && isTokenCharacter(text.at(end))) {
            ++end;
        }
        // The last boundary of the run ends every match that starts in it.
        qsizetype last = end;
        while (last > start && !boundary(last)) {
            --last;
        }
        // From the back: whether the rest of the run holds a digit and a letter.
        bool digit = false;
        bool letter = false;
        std::vector<std::pair<bool, bool>> rest(size_t(end - start));
        for (qsizetype i = end - 1; i >= start; --i) {
            digit = digit || text.at(i).isDigit();
            letter = letter || text.at(i).isLetter();
            rest[size_t(i - start)] = {digit, letter};
        }
        for (qsizetype at = start; at + kLongToken <= last; ++at) {
            const auto [hasDigit, hasLetter] = rest[size_t(at - start)];
            if (boundary(at) && hasDigit && hasLetter) {
                result += QStringView(text).sliced(copied, at - copied);
                result += SecretMasker::kMask;
                copied = last;
                break;
            }
        }
        start = end;
    }
    if (copied == 0) {
        return text;
    }
    result += QStringView(text).sliced(copied);
    return result;
}

} // namespace

QString SecretMasker::mask(const QString& text)
{
    QString result = text;
    for (const Rule& rule : rules()) {
        result.replace(rule.expression, rule.replacement);
    }
    return maskLongTokens(result);
}
