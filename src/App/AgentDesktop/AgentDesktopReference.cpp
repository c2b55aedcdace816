/*
 * Holds the help texts as Russian Markdown compiled into the program, so answering a topic reads
 * no file and needs no session. Nothing here is generated from the code that runs the commands:
 * command names, limits and error codes are typed by hand and have to be changed together with the
 * code they describe.
 */
#include "App/AgentDesktop/AgentDesktopReference.h"

namespace AgentDesktopReference {

namespace {

// The agent learns the whole protocol from this text: the reply shape, the work order and the
// codes it should react to. The sample `s3e12` has the form AgentDesktopSession::reference builds,
// here snapshot 3 and element 12, so a change of that format has to be repeated here.
QString desktop()
{
    return QStringLiteral(
        "### agent-desktop — окна других приложений\n\n"
        "Каждый вызов печатает один JSON: `{\"ok\":true,\"data\":…}` или "
        "`{\"ok\":false,\"error\":{\"code\":…,\"message\":…}}` (тогда код выхода 1).\n\n"
        "Порядок работы: снимок → действие по `ref_id` → новый снимок, чтобы увидеть результат.\n\n"
        "- `agent-desktop snapshot --app ИМЯ --compact --include-bounds --max-depth 24` — дерево окна: "
        "узлы `role`, `name`, `value`, `states`, `bounds`, `ref_id` (вида `s3e12`), `children`. "
        "ИМЯ — класс окна приложения (`firefox`, `org.gnome.Nautilus`, `kate`) или номер процесса; "
        "список окон — `wmctrl -lx`.\n"
        "- `agent-desktop click REF` — нажать (кнопка, пункт меню, ссылка); `right-click REF` — "
        "контекстное меню; `focus REF` — дать элементу фокус. С `--headed` окно сначала выводится вперёд.\n"
        "- `agent-desktop set-value REF ТЕКСТ` — заменить текст поля целиком; "
        "`type REF ТЕКСТ` — напечатать в поле с клавиатуры.\n"
        "- `agent-desktop get REF --property text` — прочитать текст элемента (пароли не читаются).\n"
        "- `agent-desktop scroll REF --direction up|down|left|right --amount N` — прокрутить колесом "
        "над элементом (N щелчков, до 100).\n"
        "- `agent-desktop press КЛАВИШИ [--app ИМЯ]` — `return`, `escape`, `tab`, `ctrl+s`, "
        "`ctrl+shift+t`; без `--app` — в приложение последнего снимка.\n"
        "- `agent-desktop mouse-click --xy X,Y [--button left|right] [--count 1..3] [--app ИМЯ]` — "
        "щелчок в точке экрана внутри окна приложения; `mouse-move --xy X,Y` — навести указатель.\n"
        "- `agent-desktop screenshot --app ИМЯ /полный/путь.png` — снимок окна приложения в новый файл "
        "личной временной папки Kestro (папки для временных файлов); `PATH_NOT_ALLOWED` — путь вне её, "
        "`FILE_EXISTS` — файл уже есть.\n\n"
        "Ссылки живут до следующего снимка того же приложения. Коды ошибок: `STALE_REF` — окно "
        "изменилось или снимок устарел, сделай новый; `REF_NOT_FOUND` — такой ссылки не было; "
        "`APP_NOT_FOUND` — нет приложения с окном; `WINDOW_NOT_FOUND` — окно свёрнуто или закрыто; "
        "`NOT_FRONT` — окно не вышло вперёд, клавиши не отправлены; `OUTSIDE_APP` — точка вне окон "
        "приложения; `BAD_ARGS` — неверные аргументы.");
}

// Explains the conditions behind `ACCESSIBILITY_OFF` and `APP_NOT_ACCESSIBLE`, which
// AgentDesktopSnapshot::take returns as separate codes, and names the way on without a tree: a
// screenshot and clicks by coordinates.
QString platform()
{
    return QStringLiteral(
        "### agent-desktop на этом компьютере (Linux, X11)\n\n"
        "- Дерево окна читается по шине специальных возможностей (AT-SPI): приложения GTK, Qt, "
        "Firefox и Chromium показывают его, когда специальные возможности рабочего стола включены. "
        "`ACCESSIBILITY_OFF` — они выключены, `APP_NOT_ACCESSIBLE` — приложение дерево не показывает; "
        "тогда помогут `screenshot` и `mouse-click` по координатам.\n"
        "- Клавиши и щелчки — синтетический ввод X11 (XTEST): только в сеансе X11 или в приложения "
        "XWayland; нативные окна Wayland недоступны.\n"
        "- Клавиши и щелчки идут только в названное приложение: его окно выводится вперёд и "
        "проверяется до первой клавиши. Поля паролей не читаются, тексты с секретами маскируются "
        "(`••••`).\n"
        "- Курсоры сеанса не рисуются; `session start --cursor` принимается.\n"
        "- Меню приложений Linux — часть окна: пункты строки меню есть в снимке, открытое меню — "
        "после щелчка по пункту и нового снимка.");
}

} // namespace

// The topic is compared exactly and with case, so "Desktop" or an empty topic finds nothing.
std::optional<QString> content(const QString& topic)
{
    if (topic == QLatin1String("desktop")) {
        return desktop();
    }
    if (topic == QLatin1String("platform")) {
        return platform();
    }
    // An unknown topic gives no value rather than an empty text, which lets the caller tell it
    // from a topic that was found.
    return std::nullopt;
}

} // namespace AgentDesktopReference
