/*
 * Fills its tables from the last character to the first, so that each entry follows from entries
 * further right that are already final. A quote character moves the scan from one table to
 * another, and a query is then a single lookup.
 */
#include "Services/CodingAgents/Shell/ShellSubstitutionEnds.h"

namespace {

// Reading past the end gives -1, which covers the last character and a trailing backslash; the
// index must not be negative.
qsizetype valueAt(const std::vector<qsizetype>& table, qsizetype index)
{
    return index < static_cast<qsizetype>(table.size()) ? table[static_cast<size_t>(index)] : -1;
}

// The character as one code unit, or 0 for one of several (none of those that matter here).
char16_t unitOf(const QString& c)
{
    return c.size() == 1 ? c.front().unicode() : u'\0';
}

} // namespace

ShellSubstitutionEnds::ShellSubstitutionEnds(const QStringList& chars)
{
    const auto n = static_cast<size_t>(chars.size());
    m_plain.assign(n, -1);
    m_single.assign(n, -1);
    m_double.assign(n, -1);
    m_backtick.assign(n, -1);
    for (qsizetype i = chars.size() - 1; i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        const char16_t c = unitOf(chars.at(i));
        // A backslash takes the next character with it, except inside '…', where m_single moves on
        // by one.
        const qsizetype past = c == u'\\' ? i + 2 : i + 1;
        m_single[at] = c == u'\'' ? valueAt(m_plain, i + 1) : valueAt(m_single, i + 1);
        m_double[at] = c == u'"' ? valueAt(m_plain, i + 1) : valueAt(m_double, past);
        m_backtick[at] = c == u'`' ? i : valueAt(m_backtick, past);
        switch (c) {
        case u'\'':
            m_plain[at] = valueAt(m_single, i + 1);
            break;
        case u'"':
            m_plain[at] = valueAt(m_double, i + 1);
            break;
        case u')':
            m_plain[at] = i;
            break;
        case u'(': {
            // One more to close: the first point one short after this one's own ")".
            const qsizetype own = valueAt(m_plain, i + 1);
            // In "(a)b)" the entry at 0 finds its own ")" at 2, goes on from 3 and gets 4.
            m_plain[at] = own < 0 ? -1 : valueAt(m_plain, own + 1);
            break;
        }
        default:
            m_plain[at] = valueAt(m_plain, past);
        }
    }
}

qsizetype ShellSubstitutionEnds::closingParenthesis(qsizetype open) const
{
    // The scan starts outside quotes just after open; the character at open itself is not checked.
    return valueAt(m_plain, open + 1);
}

qsizetype ShellSubstitutionEnds::closingBacktick(qsizetype open) const
{
    return valueAt(m_backtick, open + 1);
}
