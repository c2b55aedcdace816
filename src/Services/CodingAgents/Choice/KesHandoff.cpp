/*
 * Builds the Russian message by adding to a fixed introduction, in this order, the recent turns,
 * the background tasks, the watched sessions and the request to answer the last utterance. A
 * section is left out when its optional is absent or its list empty. Turn texts pass through clip
 * on the way in, so a newline inside one cannot split its entry; names and the task text go in as
 * given.
 */
#include "Services/CodingAgents/Choice/KesHandoff.h"

#include "Core/Base/GraphemeCount.h"

namespace KesHandoff {

QString clip(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Counted in graphemes, so the cut cannot tear a combined emoji or an accented letter apart:
    // 300 characters stay whole, 301 become the first 300 plus "…".
    const QStringList characters = graphemes(line);
    if (characters.size() <= kClip) {
        return line;
    }
    return characters.mid(0, kClip).join(QString()) + QStringLiteral("…");
}

QString text(const QString& from, const QString& to, const QList<VoiceLayerTurn>& turns,
             const std::optional<QString>& tasks, const QStringList& watching,
             const std::optional<QString>& pending)
{
    QString result =
        QStringLiteral("[Kestro] Смена агента посреди разговора: до этого отвечал ") + from +
        QStringLiteral(", теперь ты (") + to + QStringLiteral("). ") +
        QStringLiteral("Для пользователя это тот же Kes — не здоровайся заново, не объявляй смену "
                       "и не пересказывай сказанное, просто продолжай.");
    // The max keeps the start from going negative: 3 turns start at 0, 11 turns start at 3 and
    // leave the last 8.
    const QList<VoiceLayerTurn> recent = turns.mid(std::max<qsizetype>(0, turns.size() - kTurns));
    if (!recent.isEmpty()) {
        result += QStringLiteral("\nПоследние реплики разговора (старые сверху):");
        for (const VoiceLayerTurn& turn : recent) {
            // Each side is tested by itself, so a turn gives two lines, one or none.
            if (!turn.user.startsWith(QStringLiteral("—"))) {
                result += QStringLiteral("\n— Пользователь: ") + clip(turn.user);
            }
            if (turn.assistant != QStringLiteral("…")) {
                result += QStringLiteral("\n— Kes: ") + clip(turn.assistant);
            }
        }
    }
    if (tasks) {
        result += QStringLiteral(
                      "\nФоновые задачи (продолжают работать, итоги придут уведомлениями «[Kestro]»):\n") +
                  *tasks;
    }
    if (!watching.isEmpty()) {
        result += QStringLiteral("\nKestro следит за сессиями в терминалах: ") +
                  watching.join(QStringLiteral(", ")) + QStringLiteral(" — их ответы придут уведомлениями.");
    }
    // Only the presence of `pending` matters here; its text is not quoted.
    if (pending) {
        result += QStringLiteral(
            "\nПрежний агент не успел ответить на последнюю реплику пользователя — ответь на неё.");
    }
    return result;
}

} // namespace KesHandoff
