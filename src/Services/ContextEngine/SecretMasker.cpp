#include "Services/ContextEngine/SecretMasker.h"

#include <QList>
#include <QRegularExpression>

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
        // Long mixed tokens: 28 or more letters, digits, underscores, hyphens with a digit and a letter.
        {u"\\b(?=[A-Za-z0-9_\\-]*\\d)(?=[A-Za-z0-9_\\-]*[A-Za-z])[A-Za-z0-9_\\-]{28,}\\b", bullets},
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

} // namespace

QString SecretMasker::mask(const QString& text)
{
    QString result = text;
    for (const Rule& rule : rules()) {
        result.replace(rule.expression, rule.replacement);
    }
    return result;
}
