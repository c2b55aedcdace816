/*
 * Turns a refusal kind into Russian source text for the user, looked up through Qt's translations
 * at the time of the call. One switch gives the cause, a second gives the way out, and the last
 * function joins the two. Nothing is stored between calls, so a kind gets its wording from these
 * switches alone, and a new kind needs a case in both.
 */
#include "Services/CodingAgents/Typing/AgentRefusal.h"

#include <QCoreApplication>

namespace AgentRefusals {

// The switch has no default label, so a compiler that warns about unhandled enumerators can point
// at a kind added without words. The phrase starts in lower case and has no final period, because
// sentence() puts more text after it and AgentSender::placeCheck() hands it on alone.
QString reason(AgentRefusal refusal)
{
    switch (refusal) {
    case AgentRefusal::NoAgent:
        // The context "AgentRefusals" is spelled out because free functions have no tr() of their
        // own. It is part of the lookup key: change it in one call and that phrase falls back to
        // the source text.
        return QCoreApplication::translate("AgentRefusals", "не нашёл запущенного агента этой сессии");
    case AgentRefusal::SeveralAgents:
        return QCoreApplication::translate(
            "AgentRefusals", "запущено несколько агентов, и у сессии нет папки, по которой выбрать");
    case AgentRefusal::Stopped:
        return QCoreApplication::translate("AgentRefusals",
                                           "агент остановлен (Control+Z), его терминал сейчас у оболочки");
    case AgentRefusal::InBackground:
        return QCoreApplication::translate("AgentRefusals",
                                           "агент работает в фоне, его терминал сейчас у другой программы");
    case AgentRefusal::UnknownTab:
        return QCoreApplication::translate("AgentRefusals",
                                           "не знаю точно, в каком окне и вкладке терминала работает агент");
    case AgentRefusal::EditorTerminals:
        return QCoreApplication::translate(
            "AgentRefusals", "в редакторе несколько терминалов, и не видно, который из них агента");
    case AgentRefusal::EditorFocusElsewhere:
        return QCoreApplication::translate("AgentRefusals",
                                           "в редакторе клавиатурный фокус не в терминале агента, и "
                                           "перевести его туда не вышло");
    case AgentRefusal::FocusUnreadable:
        return QCoreApplication::translate("AgentRefusals",
                                           "не видно, что в фокусе редактора: специальные возможности "
                                           "рабочего стола выключены или не отвечают");
    case AgentRefusal::SynchronizedPanes:
        return QCoreApplication::translate(
            "AgentRefusals", "в окне tmux включён synchronize-panes: Enter ушёл бы во все его панели");
    case AgentRefusal::KeyboardHeld:
        return QCoreApplication::translate(
            "AgentRefusals", "клавиатуру держит другое окно (открытое меню или всплывающее окно)");
    // Leaves the switch for the return below it, which also catches a value outside the
    // enumerators, so the result is never blank.
    case AgentRefusal::NotInFront:
        break;
    }
    return QCoreApplication::translate("AgentRefusals", "окно агента не вышло на передний план");
}

// Phrases here may lean on the reason said before them: "его" is the agent for Stopped but the
// synchronize-panes mode for SynchronizedPanes. Reword the two together.
QString remedy(AgentRefusal refusal)
{
    switch (refusal) {
    case AgentRefusal::NoAgent:
        return QCoreApplication::translate("AgentRefusals", "запустите агента в терминале и повторите");
    case AgentRefusal::SeveralAgents:
        return QCoreApplication::translate("AgentRefusals", "назовите проект, которому отправить");
    // Both kinds share one remedy, since the shell's fg resumes a stopped job and also brings a
    // running background job to the front.
    case AgentRefusal::Stopped:
    case AgentRefusal::InBackground:
        return QCoreApplication::translate("AgentRefusals", "верните его командой fg в его терминале");
    case AgentRefusal::UnknownTab:
        return QCoreApplication::translate("AgentRefusals",
                                           "запустите его в отдельном окне терминала или в tmux");
    case AgentRefusal::EditorTerminals:
        return QCoreApplication::translate(
            "AgentRefusals", "закройте лишние терминалы редактора или запустите агента в отдельном окне "
                             "терминала");
    case AgentRefusal::EditorFocusElsewhere:
        return QCoreApplication::translate("AgentRefusals",
                                           "откройте терминал агента в редакторе, щёлкните в него и "
                                           "повторите");
    case AgentRefusal::FocusUnreadable:
        return QCoreApplication::translate("AgentRefusals",
                                           "включите специальные возможности рабочего стола или "
                                           "запустите агента в отдельном окне терминала");
    case AgentRefusal::SynchronizedPanes:
        return QCoreApplication::translate("AgentRefusals",
                                           "выключите его (tmux setw synchronize-panes off) и повторите");
    case AgentRefusal::KeyboardHeld:
        return QCoreApplication::translate("AgentRefusals", "закройте меню или всплывающее окно и повторите");
    case AgentRefusal::NotInFront:
        break;
    }
    return QCoreApplication::translate("AgentRefusals", "повторите, не переключая окна");
}

// NotInFront, for example, gives "окно агента не вышло на передний план — повторите, не переключая
// окна." The dash and the period are added here untranslated, so a translation that ends in its
// own period would show two.
QString sentence(AgentRefusal refusal)
{
    return reason(refusal) + QStringLiteral(" — ") + remedy(refusal) + u'.';
}

} // namespace AgentRefusals
