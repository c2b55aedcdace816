/*
 * Writes an application's shown window as indented text, one line per object, without the
 * filtering a normal reading does. The window is looked up first, then a depth-first walk appends
 * to one shared list of lines. Depth, line count and a shared deadline are checked on entering
 * each object, so a slow or huge tree yields a shortened dump instead of a failure.
 */
#include "Services/UIActuation/UIRawTreeDump.h"

#include "Services/UIActuation/UIAppWindows.h"
#include "Services/UIActuation/UIAttributes.h"
#include "Services/UIActuation/UITreeReader.h"

using namespace UIAttributes;

namespace {

QString frameText(const std::optional<QRect>& frame)
{
    if (!frame) {
        return QStringLiteral("-");
    }
    // A frame with a negative width or height is turned into the same area with positive sizes
    // before it is printed.
    const QRect standard = frame->normalized();
    return QStringLiteral("%1,%2 %3×%4")
        .arg(standard.x())
        .arg(standard.y())
        .arg(standard.width())
        .arg(standard.height());
}

} // namespace

UIRawTreeDump::UIRawTreeDump(AccessibleTree& tree, UITextMask mask) : m_tree(tree), m_mask(std::move(mask)) {}

bool UIRawTreeDump::pastDeadline() const
{
    // The tree's own timeout counts as well: once a request has run out of time, further ones are
    // not worth starting.
    return std::chrono::steady_clock::now() > m_deadline || m_tree.timedOut();
}

QString UIRawTreeDump::dump(qint64 pid, int maxDepth, int maxLines)
{
    // Set before the window is looked up, so that search uses up part of the same budget.
    m_deadline = std::chrono::steady_clock::now() + UITreeReader::kTimeBudget;
    const std::optional<AccessibleRef> application = UIAppWindows::application(m_tree, pid);
    const std::optional<AccessibleRef> window =
        application ? UIAppWindows::shownWindow(m_tree, UIAppWindows::topLevels(m_tree, *application))
                    : std::nullopt;
    if (!window) {
        return QStringLiteral("(нет окон)");
    }
    QStringList lines;
    dumpNode(*window, 0, maxDepth, maxLines, lines);
    return lines.join(u'\n');
}

void UIRawTreeDump::dumpNode(const AccessibleRef& ref, int depth, int maxDepth, int maxLines,
                             QStringList& lines)
{
    if (depth > maxDepth || lines.size() >= maxLines || pastDeadline()) {
        return;
    }
    const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(ref);
    // An object that cannot be read is left out together with everything beneath it.
    if (!facts) {
        return;
    }
    const Role role = facts->roleName.isEmpty() ? Role{QStringLiteral("?"), {}} : roleOf(*facts);
    const QString label = clean(facts->name).value_or(clean(facts->description).value_or(QString()));
    // The value as text: a text element's contents (never a password's), nothing for numbers.
    QString value;
    // Tested before the text branch, so the contents of a secret field are never requested.
    if (isSecret(facts->roleName)) {
        value = kSecretValue.toString();
    } else if (hasTextValue(facts->roleName) &&
               facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
        value = m_tree.text(ref).value_or(QString());
    }
    const QString line = QString(depth * 2, u' ') + role.role + u'/' + role.subrole + QStringLiteral(" \"") +
                         clip(label, 50) + QStringLiteral("\" v=\"") + clip(value, 60) +
                         QStringLiteral("\" [") + frameText(facts->extents) + QStringLiteral("] kids=") +
                         QString::number(facts->childCount);
    // The mask sees the finished line, so label and value pass through it together.
    lines.append(m_mask(line));
    // At the last depth the children are not even requested; kids= still tells how many there are.
    if (facts->childCount > 0 && depth < maxDepth) {
        for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
            dumpNode(child, depth + 1, maxDepth, maxLines, lines);
        }
    }
}
