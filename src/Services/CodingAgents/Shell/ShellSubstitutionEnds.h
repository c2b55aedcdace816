#pragma once

#include <QStringList>

#include <vector>

// Where the substitutions of one text end, as the reader of shell lines finds their ends: all
// worked out in one pass from the end of the text, so that readers nested in substitutions never
// scan a substitution's text again to find where it closes. Positions count the characters of the
// text (its code points). Pure; any thread.
class ShellSubstitutionEnds
{
public:
    explicit ShellSubstitutionEnds(const QStringList& chars);

    // The ")" closing the "(" at open: the first one after it that leaves the parentheses between
    // balanced, counting none inside '…' or "…" or after a backslash (outside '…'); -1 for none.
    qsizetype closingParenthesis(qsizetype open) const;
    // The "`" closing the one at open: the next one not after a backslash; -1 for none.
    qsizetype closingBacktick(qsizetype open) const;

private:
    // Per position, for a scan that reaches it outside quotes, inside '…' or inside "…": where
    // the parentheses it has opened since then would first be one short; -1 for never.
    std::vector<qsizetype> m_plain;
    std::vector<qsizetype> m_single;
    std::vector<qsizetype> m_double;
    // Per position: the first "`" from there that no backslash takes; -1 for none.
    std::vector<qsizetype> m_backtick;
};
