/*
 * Maps the agent choice and its options to preference keys, supplies the fixed rows of the choice
 * card, and builds the help page's address. Kinds are stored by their raw text, so rawValue() and
 * fromRawValue() have to stay in agreement with what is already saved. Several options are
 * expressed by the absence of a key: no brain key means no choice, and no model key means the
 * faster option is off.
 */
#include "Services/CodingAgents/Choice/KesBrainSettings.h"

#include "Platform/UrlOpener.h"
#include "Platform/UserDefaults.h"

namespace KesBrainKinds {

QList<KesBrainKind> all()
{
    return {KesBrainKind::claude, KesBrainKind::codex, KesBrainKind::grok};
}

QString rawValue(KesBrainKind kind)
{
    switch (kind) {
    case KesBrainKind::claude:
        return QStringLiteral("claude");
    case KesBrainKind::codex:
        return QStringLiteral("codex");
    case KesBrainKind::grok:
        return QStringLiteral("grok");
    }
    return {};
}

std::optional<KesBrainKind> fromRawValue(const QString& text)
{
    // Searching through rawValue() keeps the texts in one place; a new kind also has to be added
    // to all() to be readable here.
    for (const KesBrainKind kind : all()) {
        if (rawValue(kind) == text) {
            return kind;
        }
    }
    return std::nullopt;
}

} // namespace KesBrainKinds

QList<KesBrainOption> KesBrainOption::all()
{
    // The translation is looked up on each call, so the rows follow the language installed at that
    // moment. QT_TRANSLATE_NOOP only marks the texts for extraction.
    auto subtitle = [](const char* text) { return QCoreApplication::translate("KesBrainOption", text); };
    return {
        {KesBrainKind::claude, QStringLiteral("Claude Code"), QStringLiteral("Claude"), QStringLiteral("A"),
         subtitle(QT_TRANSLATE_NOOP("KesBrainOption", "Anthropic · работает с вашей подпиской Claude")),
         true},
        {KesBrainKind::codex, QStringLiteral("Codex"), QStringLiteral("Codex"), QStringLiteral("O"),
         subtitle(QT_TRANSLATE_NOOP("KesBrainOption", "OpenAI · подписка ChatGPT")), false},
        {KesBrainKind::grok, QStringLiteral("Grok"), QStringLiteral("Grok"), QStringLiteral("X"),
         subtitle(QT_TRANSLATE_NOOP("KesBrainOption", "xAI · работает с вашей подпиской Grok")), true},
    };
}

KesBrainOption KesBrainOption::option(KesBrainKind kind)
{
    const QList<KesBrainOption> rows = all();
    for (const KesBrainOption& row : rows) {
        if (row.kind == kind) {
            return row;
        }
    }
    // Reached only for a kind without a row; the first row, Claude Code, is the fallback.
    return rows.first();
}

std::optional<KesBrainKind> KesBrainSettings::brain() const
{
    const std::optional<QString> stored = m_defaults.stringValue(QLatin1String(brainKey));
    return stored ? KesBrainKinds::fromRawValue(*stored) : std::nullopt;
}

void KesBrainSettings::setBrain(std::optional<KesBrainKind> kind)
{
    if (!kind) {
        m_defaults.remove(QLatin1String(brainKey));
        return;
    }
    m_defaults.setValue(QLatin1String(brainKey), KesBrainKinds::rawValue(*kind));
}

bool KesBrainSettings::isFast() const
{
    // With no model stored the optional is empty and compares unequal, so the answer is false.
    return model() == QLatin1String(fastModel);
}

void KesBrainSettings::setFast(bool fast)
{
    if (fast) {
        m_defaults.setValue(QLatin1String(modelKey), QLatin1String(fastModel));
    } else {
        // This removes whatever model is stored, not just the faster one.
        m_defaults.remove(QLatin1String(modelKey));
    }
}

std::optional<QString> KesBrainSettings::model() const
{
    return m_defaults.stringValue(QLatin1String(modelKey));
}

bool KesBrainSettings::memoryEnabled() const
{
    return m_defaults.boolValue(QLatin1String(memoryKey), true);
}

void KesBrainSettings::setMemoryEnabled(bool enabled)
{
    m_defaults.setValue(QLatin1String(memoryKey), enabled);
}

bool KesBrainSettings::orchestratorEnabled() const
{
    return m_defaults.boolValue(QLatin1String(orchestratorKey), true);
}

void KesBrainSettings::setOrchestratorEnabled(bool enabled)
{
    m_defaults.setValue(QLatin1String(orchestratorKey), enabled);
}

bool KesBrainSettings::grokCommandLine() const
{
    return m_defaults.boolValue(QLatin1String(grokCommandLineKey), false);
}

void KesBrainSettings::setGrokCommandLine(bool enabled)
{
    m_defaults.setValue(QLatin1String(grokCommandLineKey), enabled);
}

QString KesBrainSettings::orchestratorModel() const
{
    // The stored "sonnet" is the marker for the faster option and not the model returned here:
    // with it stored the front agent gets "haiku", and with any other model or none it gets
    // "sonnet".
    return isFast() ? QStringLiteral("haiku") : QStringLiteral("sonnet");
}

bool KesBrainSettings::legacyClaudeSwitch() const
{
    return m_defaults.boolValue(QLatin1String(legacyClaudeKey), false);
}

void KesBrainSettings::forgetLegacySession()
{
    m_defaults.remove(QLatin1String(legacySessionKey));
}

void KesBrainSettings::reset()
{
    // With the key gone, KesAgent::current() consults the older Claude switch again, so an agent
    // can still be enabled after a reset.
    m_defaults.remove(QLatin1String(brainKey));
}

namespace KesHelp {

std::optional<QUrl> url(const QString& apiBase, const std::optional<QString>& anchor)
{
    // The parts are joined as plain text: the anchor "setup" gives the base followed by
    // "/kes#setup". A base that ends in a slash would produce a double slash.
    QString text = apiBase + QStringLiteral("/kes");
    if (anchor) {
        text += QLatin1Char('#') + *anchor;
    }
    const QUrl result(text, QUrl::StrictMode);
    // A base without a scheme or host still parses as a valid relative URL, so validity alone is
    // not enough for a page to open in the browser.
    if (!result.isValid() || result.scheme().isEmpty() || result.host().isEmpty()) {
        return std::nullopt;
    }
    return result;
}

void open(UrlOpener& opener, const QString& apiBase, const std::optional<QString>& anchor)
{
    if (const std::optional<QUrl> page = url(apiBase, anchor)) {
        opener.open(*page, {QStringLiteral("https"), QStringLiteral("http")});
    }
}

} // namespace KesHelp
