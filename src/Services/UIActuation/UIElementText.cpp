/*
 * Reads an element's own text or, when that is empty, walks its descendants depth first and joins
 * their texts with line feeds. Both results pass through the mask, and a shared deadline ends the
 * walk early with whatever was gathered.
 */
#include "Services/UIActuation/UIElementText.h"

using namespace UIAttributes;

namespace {

constexpr int kCollectDepth = 29;
constexpr int kCollectTexts = 3000;

} // namespace

bool UIElementText::pastDeadline() const
{
    return std::chrono::steady_clock::now() > m_deadline || m_tree.timedOut();
}

std::optional<QString> UIElementText::read(const AccessibleRef& element)
{
    // Must be set before collect(), whose every step tests it.
    m_deadline = std::chrono::steady_clock::now() + UITreeReader::kTimeBudget;
    const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(element);
    if (!facts) {
        return std::nullopt;
    }
    if (isSecret(facts->roleName)) {
        return kSecretValue.toString();
    }
    if (hasTextValue(facts->roleName) && facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
        // A text that is blank after cleaning does not end the reading; the descendants are tried
        // next.
        if (const std::optional<QString> own = clean(m_tree.text(element).value_or(QString()))) {
            return m_mask(*own);
        }
    }
    QStringList texts;
    collect(element, 0, texts);
    return m_mask(texts.join(u'\n'));
}

void UIElementText::collect(const AccessibleRef& ref, int depth, QStringList& texts)
{
    // Depth starts at 0, so depths 0 to 29 are visited.
    if (depth > kCollectDepth || texts.size() >= kCollectTexts || pastDeadline()) {
        return;
    }
    const std::optional<AccessibleTree::ElementFacts> facts = m_tree.facts(ref);
    // Returning here skips the whole subtree of a password field.
    if (!facts || isSecret(facts->roleName)) {
        return;
    }
    const QString role = roleOf(*facts).role;
    if (isOneOf(role, {"AXStaticText", "AXTextArea", "AXTextField"})) {
        std::optional<QString> text;
        if (hasTextValue(facts->roleName) &&
            facts->interfaces.contains(QLatin1String("org.a11y.atspi.Text"))) {
            text = m_tree.text(ref);
        }
        // The name stands in only when no text was read; a text that is present but blank adds
        // nothing.
        if (const std::optional<QString> value = clean(text.value_or(facts->name))) {
            texts.append(*value);
        }
    } else if (isOneOf(role, {"AXHeading", "AXLink"})) {
        if (const std::optional<QString> title = clean(facts->name)) {
            texts.append(*title);
        }
    }
    if (facts->childCount > 0) {
        for (const AccessibleRef& child : m_tree.children(ref).value_or(QList<AccessibleRef>{})) {
            collect(child, depth + 1, texts);
        }
    }
}
