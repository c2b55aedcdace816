<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="ru">
<context>
    <name>AccountSheetView</name>
    <message>
        <source>Аккаунт</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Личные данные</source>
        <translation>Personal details</translation>
    </message>
    <message>
        <source>Эл. почта</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Откроет настройки входа в браузере</source>
        <translation>Opens your sign-in settings in the browser</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>AddAppTile</name>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
</context>
<context>
    <name>AddToGroupTile</name>
    <message>
        <source>Добавить приложение</source>
        <translation>Add app</translation>
    </message>
</context>
<context>
    <name>AgentHookEvent</name>
    <message>
        <source>ждёт</source>
        <translation>waiting</translation>
    </message>
</context>
<context>
    <name>AgentHooksActions</name>
    <message>
        <source>Подключить хуки агентов?</source>
        <translation>Connect the agents&apos; hooks?</translation>
    </message>
    <message>
        <source>Отключить хуки агентов?</source>
        <translation>Disconnect the agents&apos; hooks?</translation>
    </message>
    <message>
        <source>Будут изменены файлы ниже. Рядом с каждым сохранится копия прежнего (.kestro-backup).</source>
        <translation>The files below will be changed. A copy of each one as it was is kept beside it (.kestro-backup).</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>&lt;агент&gt;</source>
        <translation>&lt;agent&gt;</translation>
    </message>
    <message>
        <source>Команда хука: %1
Grok читает хуки Claude Code сам; в интерактивном Grok они работают в папках, которым он доверяет (/hooks-trust).</source>
        <translation>Hook command: %1
Grok reads Claude Code&apos;s hooks itself; in interactive Grok they work in the folders it trusts (/hooks-trust).</translation>
    </message>
    <message>
        <source>Подключать нечего: хуки уже стоят или агенты не установлены.</source>
        <translation>Nothing to connect: the hooks are already in place or no agent is installed.</translation>
    </message>
    <message>
        <source>Хуков Kestro нет.</source>
        <translation>There are no Kestro hooks.</translation>
    </message>
    <message>
        <source>Не получилось: %1</source>
        <translation>It did not work: %1</translation>
    </message>
    <message>
        <source>Готово. Новые сессии агентов подхватят хуки сами; уже запущенные — после перезапуска.</source>
        <translation>Done. New agent sessions pick the hooks up by themselves; running ones after a restart.</translation>
    </message>
    <message>
        <source>Хуки Kestro убраны.</source>
        <translation>The Kestro hooks are removed.</translation>
    </message>
</context>
<context>
    <name>AgentHooksInstaller</name>
    <message>
        <source>%1 — не объект JSON; Kestro его не трогает</source>
        <translation>%1 is not a JSON object; Kestro leaves it alone</translation>
    </message>
    <message>
        <source>%1 оставлен как есть: %2 — хук можно добавить вручную</source>
        <translation>%1 is left as it is: %2 — the hook can be added by hand</translation>
    </message>
    <message>
        <source>не установлен</source>
        <translation>not installed</translation>
    </message>
    <message>
        <source>не подключено</source>
        <translation>not connected</translation>
    </message>
    <message>
        <source>подключено</source>
        <translation>connected</translation>
    </message>
    <message>
        <source>подключено (читает хуки Claude Code)</source>
        <translation>connected (reads Claude Code&apos;s hooks)</translation>
    </message>
    <message>
        <source>через хуки Claude Code</source>
        <translation>through Claude Code&apos;s hooks</translation>
    </message>
    <message>
        <source>свой notify, разобрать не смог — подключите вручную</source>
        <translation>a notify of its own that could not be read — connect it by hand</translation>
    </message>
    <message>
        <source>добавить хук Kestro к событиям: %1; остальное — без изменений</source>
        <translation>add the Kestro hook to the events: %1; everything else unchanged</translation>
    </message>
    <message>
        <source>удалить файл — в нём были только хуки Kestro</source>
        <translation>delete the file — it held only Kestro hooks</translation>
    </message>
    <message>
        <source>убрать хук Kestro; остальное — без изменений</source>
        <translation>remove the Kestro hook; everything else unchanged</translation>
    </message>
    <message>
        <source>Программа kestro-terminal не найдена</source>
        <translation>The kestro-terminal program was not found</translation>
    </message>
    <message>
        <source>Не удалось создать папку для %1</source>
        <translation>Could not create the folder for %1</translation>
    </message>
    <message>
        <source>Не удалось скопировать kestro-terminal в %1</source>
        <translation>Could not copy kestro-terminal to %1</translation>
    </message>
    <message>
        <source>Не удалось заменить %1</source>
        <translation>Could not replace %1</translation>
    </message>
    <message>
        <source>Файл %1 изменился после того, как изменения были показаны; ничего не записано в него</source>
        <translation>The file %1 changed after the changes were shown; nothing was written to it</translation>
    </message>
    <message>
        <source>Не удалось сохранить копию %1; файл остался прежним</source>
        <translation>Could not save the copy %1; the file is unchanged</translation>
    </message>
    <message>
        <source>Не удалось удалить %1</source>
        <translation>Could not delete %1</translation>
    </message>
    <message>
        <source>добавить notify — конец хода Codex</source>
        <translation>add notify — the end of Codex&apos;s turn</translation>
    </message>
    <message>
        <source>notify уже есть (%1) — сначала Kestro, потом он же, как раньше</source>
        <translation>notify is already set (%1) — Kestro first, then it, as before</translation>
    </message>
    <message>
        <source>убрать Kestro из notify; прежний notify — как был</source>
        <translation>remove Kestro from notify; the previous notify stays as it was</translation>
    </message>
</context>
<context>
    <name>AgentIslandView</name>
    <message>
        <source>агенту</source>
        <translation>to the agent</translation>
    </message>
    <message>
        <source>в «%1»</source>
        <translation>to “%1”</translation>
    </message>
</context>
<context>
    <name>AgentNotice</name>
    <message>
        <source>агент закончил</source>
        <translation>the agent finished</translation>
    </message>
</context>
<context>
    <name>AgentPickerCard</name>
    <message>
        <source>Через что работает Kes</source>
        <translation>What Kes works through</translation>
    </message>
    <message>
        <source>Через что будет работать Kes</source>
        <translation>What Kes will work through</translation>
    </message>
    <message>
        <source>Kes слушает и говорит, а думает и действует агент на вашем компьютере — на вашей подписке. </source>
        <translation>Kes listens and speaks; an agent on your computer thinks and acts — on your own subscription. </translation>
    </message>
    <message>
        <source>Kestro за это не берёт денег.</source>
        <translation>Kestro charges nothing for this.</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>Как в подписке</source>
        <translation>As in subscription</translation>
    </message>
    <message>
        <source>Быстрее</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>Помнить разговоры</source>
        <translation>Remember conversations</translation>
    </message>
    <message>
        <source>Память хранится на вашем компьютере в папке .md — её можно открыть в Obsidian.</source>
        <translation>Memory is kept on your computer in a folder of .md files — you can open it in Obsidian.</translation>
    </message>
    <message>
        <source>Установите хотя бы один агент</source>
        <translation>Install at least one agent</translation>
    </message>
    <message>
        <source>Переключить</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Изменить можно в Настройках → Kes</source>
        <translation>You can change this in Settings → Kes</translation>
    </message>
    <message>
        <source>Как это работает и как подключить — инструкция на сайте</source>
        <translation>How it works and how to connect — instructions on the website</translation>
    </message>
    <message>
        <source>Закрыть — не включать агента</source>
        <translation>Close — don’t turn the agent on</translation>
    </message>
</context>
<context>
    <name>AgentPickerRow</name>
    <message>
        <source>Откроет Терминал с командой входа</source>
        <translation>Opens a terminal with the sign-in command</translation>
    </message>
    <message>
        <source>Как установить</source>
        <translation>How to install</translation>
    </message>
    <message>
        <source>Готов</source>
        <translation>Ready</translation>
    </message>
    <message>
        <source>Скоро</source>
        <translation>Soon</translation>
    </message>
    <message>
        <source>Жду вход…</source>
        <translation>Waiting for sign-in…</translation>
    </message>
    <message>
        <source>Войти</source>
        <translation>Sign in</translation>
    </message>
    <message>
        <source>Не запускается</source>
        <translation>Does not start</translation>
    </message>
</context>
<context>
    <name>AgentRefusals</name>
    <message>
        <source>не нашёл запущенного агента этой сессии</source>
        <translation>found no running agent of this session</translation>
    </message>
    <message>
        <source>запущено несколько агентов, и у сессии нет папки, по которой выбрать</source>
        <translation>several agents are running, and the session has no folder to choose by</translation>
    </message>
    <message>
        <source>агент остановлен (Control+Z), его терминал сейчас у оболочки</source>
        <translation>the agent is stopped (Control+Z), its shell has its terminal now</translation>
    </message>
    <message>
        <source>агент работает в фоне, его терминал сейчас у другой программы</source>
        <translation>the agent runs in the background, another program has its terminal now</translation>
    </message>
    <message>
        <source>не знаю точно, в каком окне и вкладке терминала работает агент</source>
        <translation>I cannot tell which terminal window and tab the agent runs in</translation>
    </message>
    <message>
        <source>в редакторе несколько терминалов, и не видно, который из них агента</source>
        <translation>the editor has several terminals, and which one is the agent's cannot be told</translation>
    </message>
    <message>
        <source>в редакторе клавиатурный фокус не в терминале агента, и перевести его туда не вышло</source>
        <translation>the editor’s keyboard focus is not in the agent’s terminal, and moving it there did not work</translation>
    </message>
    <message>
        <source>не видно, что в фокусе редактора: специальные возможности рабочего стола выключены или не отвечают</source>
        <translation>what holds the editor’s focus cannot be seen: the desktop’s accessibility is off or does not answer</translation>
    </message>
    <message>
        <source>в окне tmux включён synchronize-panes: Enter ушёл бы во все его панели</source>
        <translation>synchronize-panes is on in the tmux window: Return would reach all its panes</translation>
    </message>
    <message>
        <source>клавиатуру держит другое окно (открытое меню или всплывающее окно)</source>
        <translation>another window holds the keyboard (an open menu or a popup)</translation>
    </message>
    <message>
        <source>окно агента не вышло на передний план</source>
        <translation>the agent's window did not come to the front</translation>
    </message>
    <message>
        <source>запустите агента в терминале и повторите</source>
        <translation>start the agent in a terminal and try again</translation>
    </message>
    <message>
        <source>назовите проект, которому отправить</source>
        <translation>name the project to send to</translation>
    </message>
    <message>
        <source>верните его командой fg в его терминале</source>
        <translation>bring it back with fg in its terminal</translation>
    </message>
    <message>
        <source>запустите его в отдельном окне терминала или в tmux</source>
        <translation>run it in a terminal window of its own or in tmux</translation>
    </message>
    <message>
        <source>закройте лишние терминалы редактора или запустите агента в отдельном окне терминала</source>
        <translation>close the editor's other terminals or run the agent in a terminal window of its own</translation>
    </message>
    <message>
        <source>откройте терминал агента в редакторе, щёлкните в него и повторите</source>
        <translation>open the agent’s terminal in the editor, click into it and try again</translation>
    </message>
    <message>
        <source>включите специальные возможности рабочего стола или запустите агента в отдельном окне терминала</source>
        <translation>turn on the desktop’s accessibility or run the agent in a terminal window of its own</translation>
    </message>
    <message>
        <source>выключите его (tmux setw synchronize-panes off) и повторите</source>
        <translation>turn it off (tmux setw synchronize-panes off) and try again</translation>
    </message>
    <message>
        <source>закройте меню или всплывающее окно и повторите</source>
        <translation>close the menu or popup and try again</translation>
    </message>
    <message>
        <source>повторите, не переключая окна</source>
        <translation>try again without switching windows</translation>
    </message>
</context>
<context>
    <name>AgentResultHandler</name>
    <message>
        <source>Не удалось выполнить команду</source>
        <translation>Couldn’t run the command</translation>
    </message>
    <message>
        <source>Ошибка: %1</source>
        <translation>Error: %1</translation>
    </message>
</context>
<context>
    <name>AppPicker</name>
    <message>
        <source>из «%1»</source>
        <translation>from “%1”</translation>
    </message>
</context>
<context>
    <name>AppPlural</name>
    <message numerus="yes">
        <source>%n приложение|%n приложения|%n приложений</source>
        <translation>
            <numerusform>%n app</numerusform>
            <numerusform>%n apps</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>AppStylesStore</name>
    <message>
        <source>Не удалось загрузить группы</source>
        <translation>Couldn’t load the groups</translation>
    </message>
    <message>
        <source>Новая группа</source>
        <translation>New group</translation>
    </message>
    <message>
        <source>Не удалось создать группу</source>
        <translation>Couldn’t create the group</translation>
    </message>
    <message>
        <source>Не удалось сохранить группу</source>
        <translation>Couldn’t save the group</translation>
    </message>
    <message>
        <source>Не удалось удалить группу</source>
        <translation>Couldn’t delete the group</translation>
    </message>
</context>
<context>
    <name>AppStylesTabView</name>
    <message>
        <source>Повторить</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>AppTile</name>
    <message>
        <source>Убрать из списка</source>
        <translation>Remove from list</translation>
    </message>
</context>
<context>
    <name>AssistantCommands</name>
    <message>
        <source>агент спрашивает</source>
        <translation>the agent asks</translation>
    </message>
    <message>
        <source>ошибка у агента</source>
        <translation>the agent hit an error</translation>
    </message>
    <message>
        <source>агент работает</source>
        <translation>the agent is working</translation>
    </message>
    <message>
        <source>агент закончил</source>
        <translation>the agent finished</translation>
    </message>
    <message>
        <source>агент</source>
        <translation>agent</translation>
    </message>
    <message>
        <source>выполняю</source>
        <translation>working on it</translation>
    </message>
    <message>
        <source>Kes сейчас недоступен — попробуйте ещё раз</source>
        <translation>Kes is unavailable right now — please try again</translation>
    </message>
    <message>
        <source>нет связи</source>
        <translation>no connection</translation>
    </message>
</context>
<context>
    <name>AttachmentChip</name>
    <message>
        <source>Диагностика</source>
        <translation>Diagnostics</translation>
    </message>
    <message>
        <source>Открыть %1</source>
        <translation>Open %1</translation>
    </message>
</context>
<context>
    <name>AuthLegalLine</name>
    <message>
        <source>Продолжая, вы принимаете [Условия](%1/terms) и [Политику конфиденциальности](%2/privacy)</source>
        <translation>By continuing, you accept the [Terms](%1/terms) and the [Privacy Policy](%2/privacy)</translation>
    </message>
</context>
<context>
    <name>AuthManualAddress</name>
    <message>
        <source>Откройте этот адрес в любом браузере и подтвердите вход — Kestro продолжит сам.</source>
        <translation>Open this address in any browser and confirm the sign-in — Kestro will continue on its own.</translation>
    </message>
    <message>
        <source>Адрес входа</source>
        <translation>Sign-in address</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Скопировано</source>
        <translation>Copied</translation>
    </message>
</context>
<context>
    <name>AuthOfflineBanner</name>
    <message>
        <source>Нет подключения к интернету</source>
        <translation>No internet connection</translation>
    </message>
</context>
<context>
    <name>AuthService</name>
    <message>
        <source>Сессия завершилась. Войдите снова.</source>
        <translation>Your session has ended. Please sign in again.</translation>
    </message>
    <message>
        <source>Не удалось открыть браузер. Откройте адрес ниже в любом браузере.</source>
        <translation>Couldn’t open the browser. Open the address below in any browser.</translation>
    </message>
    <message>
        <source>Браузер не вернул ответ за минуту — вход не завершён. Откройте адрес ниже в любом браузере или попробуйте ещё раз.</source>
        <translation>The browser didn’t answer within a minute, so you aren’t signed in. Open the address below in any browser or try again.</translation>
    </message>
</context>
<context>
    <name>AuthStatusCapsule</name>
    <message>
        <source>Ждём подтверждения…</source>
        <translation>Waiting for confirmation…</translation>
    </message>
</context>
<context>
    <name>AuthTypingLine</name>
    <message>
        <source>Kestro напишет.</source>
        <translation>Kestro writes it.</translation>
    </message>
</context>
<context>
    <name>AuthView</name>
    <message>
        <source>Войти через браузер  ↗</source>
        <translation>Sign in with browser  ↗</translation>
    </message>
    <message>
        <source>Говорите.</source>
        <translation>Speak.</translation>
    </message>
    <message>
        <source>Диктовка и протоколы встреч для Linux. Нажмите клавишу и просто говорите — текст появится там, где стоит курсор.</source>
        <translation>Dictation and meeting notes for Linux. Press a key and just speak — the text appears wherever your cursor is.</translation>
    </message>
    <message>
        <source>Проверьте</source>
        <translation>Check your</translation>
    </message>
    <message>
        <source>браузер.</source>
        <translation>browser.</translation>
    </message>
    <message>
        <source>Мы открыли страницу входа. Подтвердите вход — Kestro продолжит сам.</source>
        <translation>We’ve opened the sign-in page. Confirm there and Kestro will take it from here.</translation>
    </message>
    <message>
        <source>Открыть снова</source>
        <translation>Open again</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>BrainRouter</name>
    <message>
        <source>Задача %1: %2</source>
        <translation>Task %1: %2</translation>
    </message>
    <message>
        <source>другой агент</source>
        <translation>another agent</translation>
    </message>
    <message>
        <source>Теперь отвечает %1</source>
        <translation>%1 answers now</translation>
    </message>
    <message>
        <source>Kes на %1</source>
        <translation>Kes on %1</translation>
    </message>
</context>
<context>
    <name>BubbleMode</name>
    <message>
        <source>Везде</source>
        <translation>Everywhere</translation>
    </message>
    <message>
        <source>В приложениях</source>
        <translation>In apps</translation>
    </message>
    <message>
        <source>Выключен</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>CapsuleRow</name>
    <message>
        <source>Стиль «%1» не применяется — нажмите, чтобы вернуть</source>
        <translation>The “%1” style is off — click to turn it back on</translation>
    </message>
    <message>
        <source>Текст подстроится под «%1» — нажмите, чтобы не применять</source>
        <translation>Text will match “%1” — click to turn this off</translation>
    </message>
    <message>
        <source>Kes · %1</source>
        <translation>Kes · %1</translation>
    </message>
    <message>
        <source>Kes — голосовой ассистент</source>
        <translation>Kes — voice assistant</translation>
    </message>
    <message>
        <source>Диктовка — удерживайте клавишу или нажмите</source>
        <translation>Dictation — hold the key or click</translation>
    </message>
    <message>
        <source>Слышу вас</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>Агент ждёт — просто заговорите или нажмите</source>
        <translation>The agent is waiting — just start talking or click</translation>
    </message>
    <message>
        <source>%1 — нажмите, чтобы сменить агента</source>
        <translation>%1 — click to switch agents</translation>
    </message>
    <message>
        <source>Микрофон выключен — нажмите, чтобы Kes снова слышал</source>
        <translation>Microphone is off — click so Kes can hear you again</translation>
    </message>
    <message>
        <source>Выключить микрофон — Kes не будет вас слышать</source>
        <translation>Turn off the microphone — Kes won’t hear you</translation>
    </message>
    <message>
        <source>Остановить запись экрана</source>
        <translation>Stop screen recording</translation>
    </message>
    <message>
        <source>Записать экран — выбрать экран или окно</source>
        <translation>Record the screen — choose a screen or window</translation>
    </message>
    <message>
        <source>Секретарь — записать встречу</source>
        <translation>Secretary — record a meeting</translation>
    </message>
    <message>
        <source>Остановить</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить запись</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Остановить работу агента</source>
        <translation>Stop the agent</translation>
    </message>
    <message>
        <source>Выключить Kes</source>
        <translation>Turn off Kes</translation>
    </message>
</context>
<context>
    <name>ChatMessageRow</name>
    <message>
        <source>Хороший ответ</source>
        <translation>Good answer</translation>
    </message>
    <message>
        <source>Плохой ответ</source>
        <translation>Bad answer</translation>
    </message>
    <message>
        <source>Скопировать</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>ChatQuestionField</name>
    <message>
        <source>Спросите об этой встрече</source>
        <translation>Ask about this meeting</translation>
    </message>
</context>
<context>
    <name>ChatSuggestions</name>
    <message>
        <source>О чём была встреча?</source>
        <translation>What was the meeting about?</translation>
    </message>
    <message>
        <source>Какие задачи и на ком?</source>
        <translation>What are the tasks and who owns them?</translation>
    </message>
    <message>
        <source>Что осталось без ответа?</source>
        <translation>What was left unanswered?</translation>
    </message>
    <message>
        <source>Спросите что угодно об этой встрече</source>
        <translation>Ask anything about this meeting</translation>
    </message>
</context>
<context>
    <name>ClaudeBrain</name>
    <message>
        <source>Не получилось запустить Claude.</source>
        <translation>Couldn&apos;t start Claude.</translation>
    </message>
    <message>
        <source>Остановил.</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>Claude остановился, не закончив.</source>
        <translation>Claude stopped before finishing.</translation>
    </message>
    <message>
        <source>Готово.</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>Не нашёл Claude Code на этом компьютере.</source>
        <translation>Claude Code isn&apos;t installed on this computer.</translation>
    </message>
    <message>
        <source>Не нашёл agent-desktop — без него я не управляю компьютером.</source>
        <translation>agent-desktop isn&apos;t installed — I can&apos;t control the computer without it.</translation>
    </message>
</context>
<context>
    <name>CommandCategorizer</name>
    <message>
        <source>Перевод</source>
        <translation>Translation</translation>
    </message>
    <message>
        <source>Тон</source>
        <translation>Tone</translation>
    </message>
    <message>
        <source>Краткость</source>
        <translation>Brevity</translation>
    </message>
    <message>
        <source>Грамматика</source>
        <translation>Grammar</translation>
    </message>
    <message>
        <source>Формат</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Письмо</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Стиль</source>
        <translation>Style</translation>
    </message>
</context>
<context>
    <name>CommandChip</name>
    <message>
        <source>$ </source>
        <translation>$ </translation>
    </message>
    <message>
        <source>Скопировано</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>CommandEditorSheet</name>
    <message>
        <source>Например: Оформить как список</source>
        <translation>For example: Make it a list</translation>
    </message>
    <message>
        <source>Например: преврати текст в маркированный список, по пункту на мысль</source>
        <translation>For example: turn the text into a bulleted list, one point per idea</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Объясните, что сделать с текстом, — по этому описанию AI поймёт, когда применять команду</source>
        <translation>Explain what to do with the text — the AI uses this description to know when to apply the command</translation>
    </message>
    <message>
        <source>Описание для AI</source>
        <translation>Description for the AI</translation>
    </message>
    <message>
        <source>Изменить команду</source>
        <translation>Edit command</translation>
    </message>
    <message>
        <source>Новая команда</source>
        <translation>New command</translation>
    </message>
    <message>
        <source>Название</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>CommandRow</name>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
</context>
<context>
    <name>CommandsTabView</name>
    <message>
        <source>Повторить</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Загрузка…</source>
        <translation>Loading…</translation>
    </message>
    <message>
        <source>Команд пока нет</source>
        <translation>No commands yet</translation>
    </message>
    <message>
        <source>Добавьте свою — или они появятся сами при первом использовании</source>
        <translation>Add your own — or they’ll appear on their own the first time you use one</translation>
    </message>
</context>
<context>
    <name>ConfirmRow</name>
    <message>
        <source>Скажите «да», «нет» или «поправь…»</source>
        <translation>Say “yes”, “no” or “fix…”</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ContextSection</name>
    <message>
        <source>Нет доступа к Accessibility — включите специальные возможности в настройках рабочего стола.</source>
        <translation>No access to accessibility — turn on assistive technologies in the desktop settings.</translation>
    </message>
    <message>
        <source>проект не определён (нет рабочей папки у процессов)</source>
        <translation>no project found (the processes have no working folder)</translation>
    </message>
    <message>
        <source>нет оболочек у этого приложения</source>
        <translation>this application has no shells</translation>
    </message>
    <message>
        <source>%1  %2 · %3  %4</source>
        <translation>%1  %2 · %3  %4</translation>
    </message>
    <message>
        <source>Контекст</source>
        <translation>Context</translation>
    </message>
    <message>
        <source>Снять сейчас</source>
        <translation>Capture now</translation>
    </message>
    <message>
        <source>Скажите «что сейчас открыто?» или нажмите «Снять сейчас».</source>
        <translation>Say “what is open now?” or press “Capture now”.</translation>
    </message>
</context>
<context>
    <name>ConversationLog</name>
    <message>
        <source>Вы</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Агент</source>
        <translation>Agent</translation>
    </message>
    <message>
        <source>Здесь появится разговор с агентом в этом окне.</source>
        <translation>Your conversation with the agent in this window will appear here.</translation>
    </message>
</context>
<context>
    <name>D2StatusLabel</name>
    <message>
        <source>Подключено</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Отключено</source>
        <translation>Disconnected</translation>
    </message>
</context>
<context>
    <name>DSCloseButton</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>DSMockBadge</name>
    <message>
        <source>Данные раздела — моки, только в Dev-сборке</source>
        <translation>This section shows mock data, dev builds only</translation>
    </message>
</context>
<context>
    <name>DSNumberFormat</name>
    <message>
        <source>ч</source>
        <translation>h</translation>
    </message>
    <message>
        <source>%1ч %2м</source>
        <translation>%1h %2m</translation>
    </message>
</context>
<context>
    <name>DSSwitch</name>
    <message>
        <source>Вкл</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Выкл</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>DeleteGroupButton</name>
    <message>
        <source>Удалить группу</source>
        <translation>Delete group</translation>
    </message>
</context>
<context>
    <name>DictionaryEntrySheet</name>
    <message>
        <source>Термин</source>
        <translation>Term</translation>
    </message>
    <message>
        <source>Сниппет</source>
        <translation>Snippet</translation>
    </message>
    <message>
        <source>Услышал</source>
        <translation>Heard</translation>
    </message>
    <message>
        <source>Как это звучит в речи</source>
        <translation>How it sounds when spoken</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Изменить замену</source>
        <translation>Edit replacement</translation>
    </message>
    <message>
        <source>Новая замена</source>
        <translation>New replacement</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Например: свифт дата</source>
        <translation>For example: swift data</translation>
    </message>
    <message>
        <source>Например: мой email</source>
        <translation>For example: my email</translation>
    </message>
    <message>
        <source>Например: SwiftData</source>
        <translation>For example: SwiftData</translation>
    </message>
    <message>
        <source>Например: </source>
        <translation>For example: </translation>
    </message>
    <message>
        <source>Вставит</source>
        <translation>Inserts</translation>
    </message>
    <message>
        <source>Как это должно быть написано</source>
        <translation>How it should be written</translation>
    </message>
    <message>
        <source>Текст, который появится вместо фразы</source>
        <translation>The text that appears in place of the phrase</translation>
    </message>
</context>
<context>
    <name>DictionaryRow</name>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>термин</source>
        <translation>term</translation>
    </message>
    <message>
        <source>сниппет</source>
        <translation>snippet</translation>
    </message>
</context>
<context>
    <name>DictionaryStore</name>
    <message>
        <source>Не удалось загрузить словарь</source>
        <translation>Couldn’t load the dictionary</translation>
    </message>
    <message>
        <source>Не удалось добавить замену</source>
        <translation>Couldn’t add the replacement</translation>
    </message>
    <message>
        <source>Не удалось сохранить замену</source>
        <translation>Couldn’t save the replacement</translation>
    </message>
    <message>
        <source>Не удалось удалить замену</source>
        <translation>Couldn’t delete the replacement</translation>
    </message>
    <message>
        <source>Такая фраза уже есть в словаре</source>
        <translation>This phrase is already in the dictionary</translation>
    </message>
    <message>
        <source>В словаре уже максимум замен — удалите ненужные</source>
        <translation>The dictionary is full — delete replacements you no longer need</translation>
    </message>
</context>
<context>
    <name>DictionaryTabView</name>
    <message>
        <source>Замены применяются ко всей диктовке. Позже сюда добавим область действия — только для выбранных приложений.</source>
        <translation>Replacements apply to all dictation. Later you’ll be able to limit them to selected apps.</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Поиск по словарю</source>
        <translation>Search the dictionary</translation>
    </message>
    <message>
        <source>Услышал</source>
        <translation>Heard</translation>
    </message>
    <message>
        <source>Вставит</source>
        <translation>Inserts</translation>
    </message>
    <message>
        <source>Тип</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Вкл</source>
        <translation>On</translation>
    </message>
    <message>
        <source>Замен пока нет — добавьте первую кнопкой «Добавить замену»</source>
        <translation>No replacements yet — add the first one with “Add replacement”</translation>
    </message>
    <message>
        <source>Ничего не найдено</source>
        <translation>Nothing found</translation>
    </message>
</context>
<context>
    <name>DropZone</name>
    <message>
        <source>Отпустите — файл получит агент</source>
        <translation>Let go — the agent gets the file</translation>
    </message>
    <message>
        <source>Таблицы</source>
        <translation>Sheets</translation>
    </message>
    <message>
        <source>Картинки</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Код</source>
        <translation>Code</translation>
    </message>
    <message>
        <source>Папки</source>
        <translation>Folders</translation>
    </message>
    <message>
        <source>Он станет контекстом для «%1»: агент прочитает его перед ответом.</source>
        <translation>It becomes context for “%1”: the agent reads it before answering.</translation>
    </message>
</context>
<context>
    <name>ErrorCardView</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>FileChip</name>
    <message>
        <source>Убрать</source>
        <translation>Remove</translation>
    </message>
    <message>
        <source>ПАПКА</source>
        <translation>FOLDER</translation>
    </message>
    <message>
        <source>ФАЙЛ</source>
        <translation>FILE</translation>
    </message>
</context>
<context>
    <name>FilesStrip</name>
    <message>
        <source>Все файлы</source>
        <translation>All files</translation>
    </message>
</context>
<context>
    <name>GrokACPBrain</name>
    <message>
        <source>Grok не смог выполнить команду: её не разрешено запускать без подтверждения. Попробуйте сказать иначе.</source>
        <translation>Grok couldn&apos;t run the command: it isn&apos;t allowed to run without confirmation. Try saying it differently.</translation>
    </message>
    <message>
        <source>Войдите в Grok — в карточке выбора есть кнопка «Войти».</source>
        <translation>Sign in to Grok — the picker card has a “Sign in” button.</translation>
    </message>
    <message>
        <source>У Grok закончился лимит подписки.</source>
        <translation>Grok&apos;s subscription limit has run out.</translation>
    </message>
    <message>
        <source>Grok остановился, не закончив.</source>
        <translation>Grok stopped before finishing.</translation>
    </message>
    <message>
        <source>Не получилось запустить Grok.</source>
        <translation>Couldn&apos;t start Grok.</translation>
    </message>
    <message>
        <source>Готово.</source>
        <translation>Done.</translation>
    </message>
    <message>
        <source>Не уложился в шаги — остановился. Скажите, как быть дальше.</source>
        <translation>Ran out of steps and stopped. Tell me how to go on.</translation>
    </message>
    <message>
        <source>Grok отказался это делать.</source>
        <translation>Grok refused to do that.</translation>
    </message>
    <message>
        <source>Остановил.</source>
        <translation>Stopped.</translation>
    </message>
    <message>
        <source>Не уложился в %1 шагов — остановился. Скажите, как быть дальше.</source>
        <translation>Didn&apos;t finish within %1 steps and stopped. Tell me how to go on.</translation>
    </message>
    <message>
        <source>Не нашёл Grok на этом компьютере.</source>
        <translation>Grok isn&apos;t installed on this computer.</translation>
    </message>
</context>
<context>
    <name>GroupEditor</name>
    <message>
        <source>Применяется во всех приложениях, которые не входят ни в одну группу.</source>
        <translation>Applies in every app that isn’t in a group.</translation>
    </message>
    <message>
        <source>Название группы</source>
        <translation>Group name</translation>
    </message>
    <message>
        <source>Группа включена</source>
        <translation>Group on</translation>
    </message>
    <message>
        <source>Приложения</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Стиль текста</source>
        <translation>Text style</translation>
    </message>
    <message>
        <source>Опишите, как писать текст в этих приложениях: тон, длина, оформление</source>
        <translation>Describe how text should be written in these apps: tone, length, formatting</translation>
    </message>
    <message>
        <source>Сохранено</source>
        <translation>Saved</translation>
    </message>
    <message>
        <source>Есть несохранённые изменения</source>
        <translation>You have unsaved changes</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Выберите приложение</source>
        <translation>Choose an app</translation>
    </message>
    <message>
        <source>Приложения (*.desktop)</source>
        <translation>Applications (*.desktop)</translation>
    </message>
</context>
<context>
    <name>GroupRow</name>
    <message>
        <source>Без названия</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>всё, что не в группах</source>
        <translation>everything not in a group</translation>
    </message>
</context>
<context>
    <name>HelpButton</name>
    <message>
        <source>Инструкция на сайте</source>
        <translation>Instructions on the website</translation>
    </message>
    <message>
        <source>?</source>
        <translation>?</translation>
    </message>
</context>
<context>
    <name>HomeView</name>
    <message>
        <source>Сводка</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>С возвращением</source>
        <translation>Welcome back</translation>
    </message>
    <message>
        <source>Удерживайте</source>
        <translation>Hold</translation>
    </message>
    <message>
        <source>, говорите — и Kestro превратит речь в готовый текст.</source>
        <translation>, speak, and Kestro turns your speech into ready-to-use text.</translation>
    </message>
    <message>
        <source>Слов в этом месяце</source>
        <translation>Words this month</translation>
    </message>
    <message>
        <source>Дней до сброса</source>
        <translation>Days until reset</translation>
    </message>
    <message>
        <source>Последние распознавания</source>
        <translation>Recent dictations</translation>
    </message>
    <message>
        <source>%1 за неделю</source>
        <translation>%1 this week</translation>
    </message>
    <message>
        <source>Не назначена</source>
        <translation>Not assigned</translation>
    </message>
    <message>
        <source>Назначить</source>
        <translation>Assign</translation>
    </message>
</context>
<context>
    <name>HookSettingsFile</name>
    <message>
        <source>Не удалось записать %1: диск заполнен; файл остался прежним</source>
        <translation>Could not write %1: the disk is full; the file is unchanged</translation>
    </message>
    <message>
        <source>Не удалось записать %1; файл остался прежним (%2)</source>
        <translation>Could not write %1; the file is unchanged (%2)</translation>
    </message>
    <message>
        <source>%1 — не обычный файл; Kestro его не трогает</source>
        <translation>%1 is not a regular file; Kestro leaves it alone</translation>
    </message>
    <message>
        <source>%1 больше 8 МБ; Kestro его не трогает</source>
        <translation>%1 is larger than 8 MB; Kestro leaves it alone</translation>
    </message>
    <message>
        <source>%1 не читается; Kestro его не трогает</source>
        <translation>%1 cannot be read; Kestro leaves it alone</translation>
    </message>
    <message>
        <source>%1 только для чтения — Kestro его не меняет; хук можно вписать вручную</source>
        <translation>%1 is read-only — Kestro does not change it; the hook can be written in by hand</translation>
    </message>
    <message>
        <source>в файле ключ «%1» повторяется</source>
        <translation>the key “%1” appears twice in the file</translation>
    </message>
    <message>
        <source>в файле есть целые числа длиннее, чем сохранятся точно</source>
        <translation>the file holds integers too long to be kept exactly</translation>
    </message>
    <message>
        <source>Не удалось сохранить копию %1; файл остался прежним</source>
        <translation>Could not save the copy %1; the file is unchanged</translation>
    </message>
</context>
<context>
    <name>HotkeyName</name>
    <message>
        <source>Пробел</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Правый Ctrl</source>
        <translation>Right Ctrl</translation>
    </message>
    <message>
        <source>Правый Shift</source>
        <translation>Right Shift</translation>
    </message>
    <message>
        <source>Правый Super</source>
        <translation>Right Super</translation>
    </message>
    <message>
        <source>Клавиша %1</source>
        <translation>Key %1</translation>
    </message>
</context>
<context>
    <name>IndicatorSection</name>
    <message>
        <source>Показывать индикатор</source>
        <translation>Show indicator</translation>
    </message>
    <message>
        <source>Плашка поверх окон, пока идёт запись</source>
        <translation>A badge over other windows while recording</translation>
    </message>
    <message>
        <source>Индикатор записи</source>
        <translation>Recording indicator</translation>
    </message>
    <message>
        <source>Выбрать все</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Сбросить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Выбрано &lt;b&gt;%1&lt;/b&gt; из %2</source>
        <translation>&lt;b&gt;%1&lt;/b&gt; of %2 selected</translation>
    </message>
</context>
<context>
    <name>IntegrationCard</name>
    <message>
        <source>Настроить</source>
        <translation>Configure</translation>
    </message>
</context>
<context>
    <name>IntegrationConfigSheet</name>
    <message>
        <source>Настройки: </source>
        <translation>Settings: </translation>
    </message>
    <message>
        <source>Для этой интеграции нет настроек.</source>
        <translation>This integration has no settings.</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Сохранить</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>IntegrationsErrorCard</name>
    <message>
        <source>Повторить</source>
        <translation>Try again</translation>
    </message>
</context>
<context>
    <name>IntegrationsScreenView</name>
    <message>
        <source>Интеграции</source>
        <translation>Integrations</translation>
    </message>
    <message>
        <source>Приложения</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Kestro отправляет распознанный текст прямо в ваши приложения — голосом, без переключения окон.</source>
        <translation>Kestro sends recognized text straight into your apps — by voice, without switching windows.</translation>
    </message>
    <message>
        <source>голосом</source>
        <comment>the highlighted word of the lead text</comment>
        <translation>by voice</translation>
    </message>
</context>
<context>
    <name>IntegrationsViewModel</name>
    <message>
        <source>Нет токена авторизации</source>
        <translation>No sign-in token</translation>
    </message>
    <message>
        <source>Ошибка загрузки: </source>
        <translation>Loading failed: </translation>
    </message>
    <message>
        <source>Ошибка обновления интеграции: </source>
        <translation>Couldn’t update the integration: </translation>
    </message>
    <message>
        <source>Ошибка сохранения настроек: </source>
        <translation>Couldn’t save the settings: </translation>
    </message>
</context>
<context>
    <name>IslandFileChooser</name>
    <message>
        <source>Файл станет контекстом для агента</source>
        <translation>The file becomes context for the agent</translation>
    </message>
</context>
<context>
    <name>IslandInputBar</name>
    <message>
        <source>Прикрепить файл — или перетащите его на чёлку</source>
        <translation>Attach a file — or drag it onto the notch</translation>
    </message>
    <message>
        <source>Отправить — Enter</source>
        <translation>Send — Enter</translation>
    </message>
    <message>
        <source>Напишите агенту — или просто скажите</source>
        <translation>Write to the agent — or just say it</translation>
    </message>
    <message>
        <source>Что сделать с файлом?</source>
        <translation>What should I do with the file?</translation>
    </message>
</context>
<context>
    <name>IslandOpenBody</name>
    <message>
        <source>Остановить агента</source>
        <translation>Stop the agent</translation>
    </message>
    <message>
        <source>Ваш ход — скажите или напишите</source>
        <translation>Your turn — say it or type it</translation>
    </message>
    <message>
        <source>Enter — отправить · файл можно бросить прямо на чёлку</source>
        <translation>Enter — send · you can drop a file right onto the island</translation>
    </message>
</context>
<context>
    <name>IslandSessionStatus</name>
    <message>
        <source>ждёт вас</source>
        <translation>waiting for you</translation>
    </message>
    <message>
        <source>думает</source>
        <translation>thinking</translation>
    </message>
    <message>
        <source>свободна</source>
        <translation>idle</translation>
    </message>
</context>
<context>
    <name>IslandStatus</name>
    <message>
        <source>Слушаю…</source>
        <translation>Listening…</translation>
    </message>
    <message>
        <source>Отправляю в терминал…</source>
        <translation>Sending to the terminal…</translation>
    </message>
    <message>
        <source>Жду агента…</source>
        <translation>Waiting for the agent…</translation>
    </message>
    <message>
        <source>%1 работает</source>
        <translation>%1 is working</translation>
    </message>
    <message>
        <source>%1 работает — можно говорить</source>
        <translation>%1 is working — you can talk</translation>
    </message>
    <message>
        <source>%1 думает…</source>
        <translation>%1 is thinking…</translation>
    </message>
    <message>
        <source>Думаю…</source>
        <translation>Thinking…</translation>
    </message>
    <message>
        <source>Ваш ход</source>
        <translation>Your turn</translation>
    </message>
    <message>
        <source>Микрофон выключен — включите, чтобы говорить</source>
        <translation>Microphone is off — turn it on to talk</translation>
    </message>
    <message>
        <source>Задач в работе: %1 — можно говорить</source>
        <translation>Tasks in progress: %1 — you can talk</translation>
    </message>
    <message>
        <source>Жду — просто заговорите или нажмите</source>
        <translation>Waiting — just start talking or click</translation>
    </message>
    <message>
        <source>Говорите — передам %1</source>
        <translation>Talk — I will pass it to %1</translation>
    </message>
    <message>
        <source>Говорите — передам агенту в «%1»</source>
        <translation>Talk — I will pass it to the agent in “%1”</translation>
    </message>
    <message>
        <source>Говорите — отвечу про это окно</source>
        <translation>Talk — I will answer about this window</translation>
    </message>
    <message>
        <source>Микрофон не включился — проверьте его и нажмите, чтобы начать снова</source>
        <translation>The microphone did not start — check it and press to start again</translation>
    </message>
</context>
<context>
    <name>IslandTopRow</name>
    <message>
        <source>Агент ждёт — нажмите или просто заговорите</source>
        <translation>The agent is waiting — click or just start talking</translation>
    </message>
    <message>
        <source>Вернуться к разговору</source>
        <translation>Back to the conversation</translation>
    </message>
    <message>
        <source>Память — заметки Kes</source>
        <translation>Memory — Kes’s notes</translation>
    </message>
</context>
<context>
    <name>KesBrainOption</name>
    <message>
        <source>Anthropic · работает с вашей подпиской Claude</source>
        <translation>Anthropic · works with your Claude subscription</translation>
    </message>
    <message>
        <source>OpenAI · подписка ChatGPT</source>
        <translation>OpenAI · ChatGPT subscription</translation>
    </message>
    <message>
        <source>xAI · работает с вашей подпиской Grok</source>
        <translation>xAI · works with your Grok subscription</translation>
    </message>
</context>
<context>
    <name>KesBrainPicker</name>
    <message>
        <source>Готово — можно закрыть это окно и вернуться к Kestro.</source>
        <translation>Done — you can close this window and return to Kestro.</translation>
    </message>
</context>
<context>
    <name>KesMemoryGraph</name>
    <message>
        <source>Этот разговор</source>
        <translation>This conversation</translation>
    </message>
</context>
<context>
    <name>LiveAgentSessions</name>
    <message>
        <source>ждёт ответа</source>
        <translation>waiting for an answer</translation>
    </message>
</context>
<context>
    <name>LiveAnswerPanel</name>
    <message>
        <source>Закрыть</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>LiveBubbleRow</name>
    <message>
        <source>Вы</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Собеседники</source>
        <translation>Others</translation>
    </message>
</context>
<context>
    <name>LiveTranscriptView</name>
    <message>
        <source>Слушаем… первые реплики появятся через пару секунд</source>
        <translation>Listening… the first lines will appear in a few seconds</translation>
    </message>
    <message>
        <source>Спикеры появятся после обработки</source>
        <translation>Speakers will appear after processing</translation>
    </message>
</context>
<context>
    <name>MeetingChatDock</name>
    <message>
        <source>Новый чат</source>
        <translation>New chat</translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation>Collapse</translation>
    </message>
</context>
<context>
    <name>MeetingChats</name>
    <message>
        <source>Не удалось получить ответ. Попробуйте ещё раз.</source>
        <translation>Couldn’t get an answer. Please try again.</translation>
    </message>
    <message>
        <source>Запись ещё подключается — спросите через пару секунд.</source>
        <translation>The recording is still connecting — ask again in a few seconds.</translation>
    </message>
</context>
<context>
    <name>MeetingDetailView</name>
    <message>
        <source>Протокол</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Расшифровка</source>
        <translation>Transcript</translation>
    </message>
    <message>
        <source>Мои заметки</source>
        <translation>My notes</translation>
    </message>
    <message>
        <source>Скопировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Репорт</source>
        <translation>Report a problem</translation>
    </message>
    <message>
        <source>Ваши мысли по встрече…</source>
        <translation>Your thoughts on the meeting…</translation>
    </message>
</context>
<context>
    <name>MeetingDocumentExport</name>
    <message>
        <source>Исполнитель: %1</source>
        <translation>Assignee: %1</translation>
    </message>
    <message>
        <source>Срок: %1</source>
        <translation>Due: %1</translation>
    </message>
    <message>
        <source>Задачи</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>Ключевые слова:</source>
        <translation>Keywords:</translation>
    </message>
    <message>
        <source>Краткое содержание</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Осталось без ответа</source>
        <translation>Open questions</translation>
    </message>
    <message>
        <source>Обзор</source>
        <translation>Overview</translation>
    </message>
    <message>
        <source>Решения</source>
        <translation>Decisions</translation>
    </message>
    <message>
        <source>Ключевые пункты</source>
        <translation>Key points</translation>
    </message>
    <message>
        <source>Протокол встречи</source>
        <translation>Meeting notes</translation>
    </message>
    <message>
        <source>Расшифровка встречи</source>
        <translation>Meeting transcript</translation>
    </message>
    <message>
        <source>Нечего сохранять: у встречи ещё нет этого текста</source>
        <translation>Nothing to save: the meeting has no such text yet</translation>
    </message>
    <message>
        <source>Не удалось сохранить PDF</source>
        <translation>Could not save the PDF</translation>
    </message>
</context>
<context>
    <name>MeetingDownloads</name>
    <message>
        <source>протокол</source>
        <translation>notes</translation>
    </message>
    <message>
        <source>расшифровка</source>
        <translation>transcript</translation>
    </message>
    <message>
        <source>Аудио MPEG-4 (*.m4a)</source>
        <translation>MPEG-4 audio (*.m4a)</translation>
    </message>
    <message>
        <source>Видео MPEG-4 (*.mp4)</source>
        <translation>MPEG-4 video (*.mp4)</translation>
    </message>
    <message>
        <source>Готовим файл…</source>
        <translation>Preparing the file…</translation>
    </message>
    <message>
        <source>Готовим файл… %1 %</source>
        <translation>Preparing the file… %1 %</translation>
    </message>
    <message>
        <source>Документ PDF (*.pdf)</source>
        <translation>PDF document (*.pdf)</translation>
    </message>
    <message>
        <source>Не удалось скачать</source>
        <translation>Couldn’t download</translation>
    </message>
</context>
<context>
    <name>MeetingEdits</name>
    <message>
        <source>Не удалось удалить запись</source>
        <translation>Couldn’t delete the recording</translation>
    </message>
    <message>
        <source>Не удалось создать протокол</source>
        <translation>Couldn’t create the notes</translation>
    </message>
</context>
<context>
    <name>MeetingFormat</name>
    <message>
        <source>Ключевые слова:</source>
        <translation>Keywords:</translation>
    </message>
    <message>
        <source>Краткое содержание:</source>
        <translation>Summary:</translation>
    </message>
    <message>
        <source>Протокол:</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>%1 мин</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <source>%1 ч</source>
        <translation>%1 h</translation>
    </message>
    <message>
        <source>%1 ч %2 мин</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <source>%1 участник</source>
        <translation>%1 participant</translation>
    </message>
    <message>
        <source>%1 участника</source>
        <translation>%1 participants</translation>
    </message>
    <message>
        <source>%1 участников</source>
        <translation>%1 participants</translation>
    </message>
    <message>
        <source>Сегодня</source>
        <translation>Today</translation>
    </message>
    <message>
        <source>Вчера</source>
        <translation>Yesterday</translation>
    </message>
    <message>
        <source>Сегодня, %1</source>
        <translation>Today, %1</translation>
    </message>
    <message>
        <source>Вчера, %1</source>
        <translation>Yesterday, %1</translation>
    </message>
    <message>
        <source>поделилась %1</source>
        <translation>shared by %1</translation>
    </message>
    <message>
        <source>Задачи:</source>
        <translation>Tasks:</translation>
    </message>
    <message>
        <source>срок: %1</source>
        <translation>due: %1</translation>
    </message>
    <message>
        <source>Контекст</source>
        <translation>Context</translation>
    </message>
    <message>
        <source>Действия</source>
        <translation>Actions</translation>
    </message>
    <message>
        <source>Ответственные</source>
        <translation>Owners</translation>
    </message>
    <message>
        <source>Сроки</source>
        <translation>Deadlines</translation>
    </message>
    <message>
        <source>Решения:</source>
        <translation>Decisions:</translation>
    </message>
    <message>
        <source>Без ответа:</source>
        <translation>Open questions:</translation>
    </message>
    <message>
        <source>Ключевые пункты:</source>
        <translation>Key points:</translation>
    </message>
</context>
<context>
    <name>MeetingList</name>
    <message>
        <source>Не удалось загрузить встречи</source>
        <translation>Couldn’t load meetings</translation>
    </message>
</context>
<context>
    <name>MeetingMediaExport</name>
    <message>
        <source>У встречи нет записи</source>
        <translation>The meeting has no recording</translation>
    </message>
    <message>
        <source>Не удалось скачать запись с сервера</source>
        <translation>Could not download the recording from the server</translation>
    </message>
    <message>
        <source>Не удалось собрать файл</source>
        <translation>Could not put the file together</translation>
    </message>
    <message>
        <source>Не удалось собрать файл: %1</source>
        <translation>Could not put the file together: %1</translation>
    </message>
</context>
<context>
    <name>MeetingPlayer</name>
    <message>
        <source>Скорость</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Выйти из полного экрана (Esc)</source>
        <translation>Exit full screen (Esc)</translation>
    </message>
    <message>
        <source>Говорит %1</source>
        <translation>%1 is speaking</translation>
    </message>
    <message>
        <source>Пауза в разговоре</source>
        <translation>Pause in the conversation</translation>
    </message>
    <message>
        <source>На весь экран</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Воспроизведение недоступно: %1</source>
        <translation>Playback is not available: %1</translation>
    </message>
</context>
<context>
    <name>MeetingPlayerStage</name>
    <message>
        <source>На моках — без звука: время идёт по таймеру</source>
        <translation>Mock data, no sound: the time runs on a timer</translation>
    </message>
</context>
<context>
    <name>MeetingRecorderError</name>
    <message>
        <source>Микрофон недоступен: %1</source>
        <translation>The microphone is not available: %1</translation>
    </message>
    <message>
        <source>Нет доступа к звуку системы (%1, %2)</source>
        <translation>No access to the system&apos;s sound (%1, %2)</translation>
    </message>
    <message>
        <source>Не удалось создать файл записи: %1</source>
        <translation>Couldn’t create the recording file: %1</translation>
    </message>
</context>
<context>
    <name>MeetingRecordingControl</name>
    <message>
        <source>Запись звука недоступна: нет микрофона</source>
        <translation>Audio recording is unavailable: no microphone</translation>
    </message>
    <message>
        <source>Компьютер засыпал — запись стояла на паузе и продолжилась в ту же встречу.</source>
        <translation>The computer went to sleep — the recording was paused and then continued in the same meeting.</translation>
    </message>
    <message>
        <source>Запись встречи продолжается</source>
        <translation>Meeting recording continues</translation>
    </message>
    <message>
        <source>Вы</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Собеседники</source>
        <translation>Others</translation>
    </message>
</context>
<context>
    <name>MeetingRecordingView</name>
    <message>
        <source>Свернуть в Секретарь</source>
        <translation>Collapse into Secretary</translation>
    </message>
    <message>
        <source>Ещё</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Поделиться</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Скопировать ссылку на протокол</source>
        <translation>Copy link to the notes</translation>
    </message>
    <message>
        <source>Скопировать ссылку</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>Новая запись</source>
        <translation>New recording</translation>
    </message>
    <message>
        <source>Мои заметки</source>
        <translation>My notes</translation>
    </message>
    <message>
        <source>Расшифровка</source>
        <translation>Transcript</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Пишите заметки по ходу встречи. Протокол мы соберём отдельно в конце.</source>
        <translation>Take notes as the meeting goes. We’ll put together the meeting notes separately at the end.</translation>
    </message>
    <message>
        <source>Протокол появится после встречи</source>
        <translation>The notes will appear after the meeting</translation>
    </message>
    <message>
        <source>Нажмите «Стоп» — соберём обзор, решения, задачи и вопросы без ответа.</source>
        <translation>Press “Stop” and we’ll put together a summary, decisions, tasks and open questions.</translation>
    </message>
    <message>
        <source>Всегда предупреждайте участников, что встреча записывается. </source>
        <translation>Always let participants know the meeting is being recorded. </translation>
    </message>
    <message>
        <source>Подробнее</source>
        <translation>Learn more</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Спросите что угодно</source>
        <translation>Ask anything</translation>
    </message>
    <message>
        <source>Что я пропустил?</source>
        <translation>What did I miss?</translation>
    </message>
    <message>
        <source>Коротко о последних минутах встречи</source>
        <translation>A quick recap of the last few minutes</translation>
    </message>
    <message>
        <source>сегодня</source>
        <translation>today</translation>
    </message>
    <message>
        <source>Пауза</source>
        <translation>Paused</translation>
    </message>
    <message>
        <source>Продолжили после сна</source>
        <translation>Resumed after sleep</translation>
    </message>
</context>
<context>
    <name>MeetingRecordingWindow</name>
    <message>
        <source>Запись встречи</source>
        <translation>Meeting recording</translation>
    </message>
</context>
<context>
    <name>MeetingReportTab</name>
    <message>
        <source>Протокол ещё не создан</source>
        <translation>No notes yet</translation>
    </message>
    <message>
        <source>Соберём обзор, решения, задачи и вопросы без ответа по расшифровке встречи.</source>
        <translation>We’ll put together a summary, decisions, tasks and open questions from the meeting’s transcript.</translation>
    </message>
    <message>
        <source>Собираем протокол…</source>
        <translation>Writing up the notes…</translation>
    </message>
    <message>
        <source>Создать протокол</source>
        <translation>Create notes</translation>
    </message>
    <message>
        <source>Расшифровываем встречу — после этого можно создать протокол</source>
        <translation>Transcribing the meeting — then you can create the notes</translation>
    </message>
    <message>
        <source>Задачи</source>
        <translation>Tasks</translation>
    </message>
    <message>
        <source>Осталось без ответа</source>
        <translation>Open questions</translation>
    </message>
    <message>
        <source>Ключевые пункты</source>
        <translation>Key points</translation>
    </message>
    <message>
        <source>Пересобрать протокол</source>
        <translation>Regenerate notes</translation>
    </message>
    <message>
        <source>Ключевые слова: </source>
        <translation>Keywords: </translation>
    </message>
    <message>
        <source>Краткое содержание</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Протокол</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Обзор</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Решения</source>
        <translation>Decisions</translation>
    </message>
    <message>
        <source>Собираем протокол по всей встрече…</source>
        <translation>Writing up notes for the whole meeting…</translation>
    </message>
    <message>
        <source>Встречу дописали — протокол можно пересобрать</source>
        <translation>More of the meeting was recorded — you can regenerate the notes</translation>
    </message>
    <message>
        <source>Перейти к этому месту</source>
        <translation>Jump to this moment</translation>
    </message>
</context>
<context>
    <name>MeetingRow</name>
    <message>
        <source>не загружено</source>
        <translation>not uploaded</translation>
    </message>
    <message>
        <source>собираем протокол…</source>
        <translation>writing up notes…</translation>
    </message>
    <message>
        <source>протокол не создан</source>
        <translation>no notes yet</translation>
    </message>
    <message>
        <source>Создать</source>
        <translation>Create</translation>
    </message>
    <message>
        <source>Скопировать ссылку</source>
        <translation>Copy link</translation>
    </message>
    <message>
        <source>Скопировать протокол текстом</source>
        <translation>Copy notes as text</translation>
    </message>
    <message>
        <source>Удалить</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>сохраняем запись…</source>
        <translation>saving the recording…</translation>
    </message>
    <message>
        <source>загружаем звук · %1 %</source>
        <translation>uploading audio · %1%</translation>
    </message>
    <message>
        <source>загружаем звук…</source>
        <translation>uploading audio…</translation>
    </message>
    <message>
        <source>расшифровка · видео %1 %</source>
        <translation>transcribing · video %1%</translation>
    </message>
    <message>
        <source>расшифровка…</source>
        <translation>transcribing…</translation>
    </message>
    <message>
        <source>видео %1 %</source>
        <translation>video %1%</translation>
    </message>
</context>
<context>
    <name>MeetingShareLinks</name>
    <message>
        <source>Ссылка не работает — возможно, автор выключил доступ</source>
        <translation>The link doesn’t work — the owner may have turned off access</translation>
    </message>
    <message>
        <source>Не удалось изменить доступ по ссылке</source>
        <translation>Couldn’t change link access</translation>
    </message>
    <message>
        <source>Не удалось получить ссылку</source>
        <translation>Couldn’t get the link</translation>
    </message>
</context>
<context>
    <name>MeetingShareView</name>
    <message>
        <source>Выбрать команду или человека</source>
        <translation>Choose a team or a person</translation>
    </message>
    <message>
        <source>Появится вместе с командами</source>
        <translation>Coming with teams</translation>
    </message>
    <message>
        <source>Доступ по ссылке</source>
        <translation>Link access</translation>
    </message>
    <message>
        <source>Скопировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Скопировано</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>Скопировать протокол текстом</source>
        <translation>Copy the notes as text</translation>
    </message>
    <message>
        <source>Готово</source>
        <translation>Done</translation>
    </message>
    <message>
        <source>Поделиться «%1»</source>
        <translation>Share “%1”</translation>
    </message>
    <message>
        <source>Любой, у кого есть ссылка, увидит протокол встречи — без входа</source>
        <translation>Anyone with the link can see the meeting notes — no sign-in needed</translation>
    </message>
    <message>
        <source>Только вы. Включите — и протокол откроется по ссылке</source>
        <translation>Only you. Turn it on to open the notes to anyone with the link</translation>
    </message>
</context>
<context>
    <name>MeetingTopBar</name>
    <message>
        <source>Все записи</source>
        <translation>All recordings</translation>
    </message>
    <message>
        <source>Предыдущая запись</source>
        <translation>Previous recording</translation>
    </message>
    <message>
        <source>Следующая запись</source>
        <translation>Next recording</translation>
    </message>
    <message>
        <source>Доступ по ссылке</source>
        <translation>Link access</translation>
    </message>
    <message>
        <source>Поделиться</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Поделиться встречей</source>
        <translation>Share the meeting</translation>
    </message>
    <message>
        <source>Отменить</source>
        <translation>Discard</translation>
    </message>
    <message>
        <source>Поделился: %1</source>
        <translation>Shared by: %1</translation>
    </message>
    <message>
        <source>Удалить запись</source>
        <translation>Delete recording</translation>
    </message>
    <message>
        <source>Скачать</source>
        <translation>Download</translation>
    </message>
    <message>
        <source>Аудио (.m4a)</source>
        <translation>Audio (.m4a)</translation>
    </message>
    <message>
        <source>Видео со звуком (.mp4)</source>
        <translation>Video with sound (.mp4)</translation>
    </message>
    <message>
        <source>Протокол (.pdf)</source>
        <translation>Notes (.pdf)</translation>
    </message>
    <message>
        <source>Расшифровка (.pdf)</source>
        <translation>Transcript (.pdf)</translation>
    </message>
</context>
<context>
    <name>MeetingTranscriptTab</name>
    <message>
        <source>Расшифровки нет: в Dev-сборке на моках звук не записывается.</source>
        <translation>No transcript: dev builds running on mocks don’t record sound.</translation>
    </message>
    <message>
        <source>Расшифровки пока нет</source>
        <translation>No transcript yet</translation>
    </message>
    <message>
        <source>Перейти к началу главы</source>
        <translation>Jump to the start of the chapter</translation>
    </message>
    <message>
        <source>Перейти к этому месту</source>
        <translation>Jump to this moment</translation>
    </message>
</context>
<context>
    <name>MeetingUploadFailure</name>
    <message>
        <source>сервер не смог обработать запись</source>
        <translation>the server couldn’t process the recording</translation>
    </message>
    <message>
        <source>сервер не принял запись</source>
        <translation>the server didn’t accept the recording</translation>
    </message>
    <message>
        <source>сервер не нашёл эту встречу</source>
        <translation>the server couldn’t find this meeting</translation>
    </message>
    <message>
        <source>сервер временно недоступен (ошибка %1)</source>
        <translation>the server is temporarily unavailable (error %1)</translation>
    </message>
    <message>
        <source>сервер не принял запись (ошибка %1)</source>
        <translation>the server didn’t accept the recording (error %1)</translation>
    </message>
    <message>
        <source>запись ещё не готова</source>
        <translation>the recording isn’t ready yet</translation>
    </message>
    <message>
        <source>войдите в аккаунт заново</source>
        <translation>sign in to your account again</translation>
    </message>
    <message>
        <source>сервер ответил непонятно</source>
        <translation>the server’s answer couldn’t be read</translation>
    </message>
    <message>
        <source>неверный адрес сервера</source>
        <translation>the server address is wrong</translation>
    </message>
    <message>
        <source>запись не удалось подготовить к отправке</source>
        <translation>the recording couldn’t be prepared for sending</translation>
    </message>
    <message>
        <source>нет связи с сервером</source>
        <translation>no connection to the server</translation>
    </message>
    <message>
        <source>файл записи не читается</source>
        <translation>a file of the recording can’t be read</translation>
    </message>
    <message>
        <source>файлы записи не найдены на этом компьютере</source>
        <translation>the recording’s files aren’t on this computer</translation>
    </message>
    <message>
        <source>Без названия</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Файл с записью микрофона пропал — встреча «%1» загружена без него, остальное на месте.</source>
        <translation>The microphone recording’s file was gone — “%1” was uploaded without it, everything else is there.</translation>
    </message>
    <message>
        <source>Файл со звуком компьютера пропал — встреча «%1» загружена без него, остальное на месте.</source>
        <translation>The computer audio’s file was gone — “%1” was uploaded without it, everything else is there.</translation>
    </message>
    <message>
        <source>Файл с записью экрана пропал — встреча «%1» загружена без него, остальное на месте.</source>
        <translation>The screen recording’s file was gone — “%1” was uploaded without it, everything else is there.</translation>
    </message>
    <message>
        <source>на диске нет места</source>
        <translation>there is no space left on the disk</translation>
    </message>
    <message>
        <source>не удалось записать файл</source>
        <translation>a file couldn’t be written</translation>
    </message>
</context>
<context>
    <name>MeetingUploadQueue</name>
    <message>
        <source>хранилище не приняло файл</source>
        <translation>the storage rejected the file</translation>
    </message>
    <message>
        <source>хранилище не приняло кусок видео</source>
        <translation>the storage rejected a video segment</translation>
    </message>
</context>
<context>
    <name>MenuBarController</name>
    <message>
        <source>Открыть Kestro</source>
        <translation>Open Kestro</translation>
    </message>
    <message>
        <source>Стенд дизайна (dev)</source>
        <translation>Design playground (dev)</translation>
    </message>
    <message>
        <source>Завершить</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>Собеседник — прототип (dev)</source>
        <translation>Companion — prototype (dev)</translation>
    </message>
</context>
<context>
    <name>MicPicker</name>
    <message>
        <source>Микрофон</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Микрофоны не найдены</source>
        <translation>No microphones found</translation>
    </message>
</context>
<context>
    <name>MicrophoneProbe</name>
    <message>
        <source>Звуковой сервер не отвечает: запустите PulseAudio или PipeWire</source>
        <translation>The sound server does not answer: start PulseAudio or PipeWire</translation>
    </message>
    <message>
        <source>Микрофон не найден: подключите его или выберите в настройках звука</source>
        <translation>No microphone found: plug one in or choose it in the sound settings</translation>
    </message>
    <message>
        <source>Микрофон не записывает: его занимает другая программа или он выключен в настройках звука</source>
        <translation>The microphone does not record: another program holds it or it is switched off in the sound settings</translation>
    </message>
</context>
<context>
    <name>MiniSwitch</name>
    <message>
        <source>Выключить</source>
        <translation>Turn off</translation>
    </message>
    <message>
        <source>Включить</source>
        <translation>Turn on</translation>
    </message>
</context>
<context>
    <name>MyStyleScreenView</name>
    <message>
        <source>Мой стиль</source>
        <translation>My style</translation>
    </message>
    <message>
        <source>Команды</source>
        <translation>Commands</translation>
    </message>
    <message>
        <source>Словарь</source>
        <translation>Dictionary</translation>
    </message>
    <message>
        <source>Приложения</source>
        <translation>Apps</translation>
    </message>
    <message>
        <source>Ваши команды</source>
        <translation>Your commands</translation>
    </message>
    <message>
        <source>Ваш словарь</source>
        <translation>Your dictionary</translation>
    </message>
    <message>
        <source>Ваши приложения</source>
        <translation>Your apps</translation>
    </message>
    <message>
        <source>Команда — это правило обработки надиктованного текста: переписать грамотно, оформить письмом, сократить. Достаточно сказать вслух — руки остаются на месте, горячие клавиши не нужны.</source>
        <translation>A command is a rule for processing dictated text: tidy up the wording, turn it into an email, shorten it. Just say it out loud — your hands stay where they are, no shortcuts needed.</translation>
    </message>
    <message>
        <source>Словарь заменяет услышанное на нужное: имена, термины, личные данные. «Мой email» — и в тексте появляется полный адрес.</source>
        <translation>The dictionary swaps what it hears for what you need: names, terms, personal details. Say “my email” and the full address appears in the text.</translation>
    </message>
    <message>
        <source>Соберите приложения в группы — для кода, мессенджеров, соцсетей — и задайте один стиль текста на всю группу. В группе может быть и одно приложение.</source>
        <translation>Gather apps into groups — for code, messengers, social media — and give the whole group one text style. A group can hold a single app, too.</translation>
    </message>
    <message>
        <source>Добавить</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Добавить замену</source>
        <translation>Add replacement</translation>
    </message>
    <message>
        <source>Добавить приложение</source>
        <translation>Add app</translation>
    </message>
</context>
<context>
    <name>NameRow</name>
    <message>
        <source>Имя</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Как к вам обращаться</source>
        <translation>What should we call you</translation>
    </message>
</context>
<context>
    <name>NewGroupRow</name>
    <message>
        <source>Новая группа</source>
        <translation>New group</translation>
    </message>
</context>
<context>
    <name>NewTicketSheet</name>
    <message>
        <source>Например: не вставляется текст в Telegram</source>
        <translation>For example: text doesn’t paste into Telegram</translation>
    </message>
    <message>
        <source>Что делали, что ожидали, что произошло</source>
        <translation>What you did, what you expected, what happened</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Новое обращение</source>
        <translation>New request</translation>
    </message>
    <message>
        <source>Тема</source>
        <translation>Topic</translation>
    </message>
    <message>
        <source>Коротко</source>
        <translation>Summary</translation>
    </message>
    <message>
        <source>Подробности</source>
        <translation>Details</translation>
    </message>
    <message>
        <source>Приложить диагностику</source>
        <translation>Attach diagnostics</translation>
    </message>
    <message>
        <source>Версия Kestro, системы и журнал за последние 24 часа — без записей голоса</source>
        <translation>Kestro and system versions and the log of the last 24 hours — no voice recordings</translation>
    </message>
</context>
<context>
    <name>NoticeRow</name>
    <message>
        <source>Перейти</source>
        <translation>Go</translation>
    </message>
</context>
<context>
    <name>OnDemandScreenCaptureStream</name>
    <message>
        <source>Запись экрана недоступна: %1</source>
        <translation>Screen recording unavailable: %1</translation>
    </message>
</context>
<context>
    <name>OnbBack</name>
    <message>
        <source>← Назад</source>
        <translation>← Back</translation>
    </message>
</context>
<context>
    <name>OnbPermissionButton</name>
    <message>
        <source>Разрешено</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation>Allow</translation>
    </message>
</context>
<context>
    <name>Onboarding</name>
    <message>
        <source>Регистрация</source>
        <translation>Sign up</translation>
    </message>
    <message>
        <source>Настройка</source>
        <translation>Setup</translation>
    </message>
    <message>
        <source>Попробовать</source>
        <translation>Try it</translation>
    </message>
</context>
<context>
    <name>OnboardingDiscoveryView</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Как вы узнали о Kestro?</source>
        <translation>How did you hear about Kestro?</translation>
    </message>
    <message>
        <source>Расскажите, как вы нас нашли</source>
        <translation>Tell us how you found us</translation>
    </message>
    <message>
        <source>Друг или коллега</source>
        <translation>A friend or colleague</translation>
    </message>
    <message>
        <source>Поисковик</source>
        <translation>A search engine</translation>
    </message>
    <message>
        <source>Рассылка / блог</source>
        <translation>A newsletter / blog</translation>
    </message>
    <message>
        <source>Другое</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>OnboardingHotkeyChoice</name>
    <message>
        <source>Клавиша %1</source>
        <translation>Key %1</translation>
    </message>
</context>
<context>
    <name>OnboardingHotkeyTestView</name>
    <message>
        <source>Нажмите клавишу
для диктовки</source>
        <translation>Press a key
for dictation</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Нажмите любую клавишу</source>
        <translation>Press any key</translation>
    </message>
    <message>
        <source>Вы выбрали</source>
        <translation>You chose</translation>
    </message>
    <message>
        <source>Рекомендуем</source>
        <translation>We recommend</translation>
    </message>
    <message>
        <source>— зажимайте её и говорите.</source>
        <translation>— hold it and speak.</translation>
    </message>
    <message>
        <source>— удобно зажимать одним пальцем.</source>
        <translation>— easy to hold with one finger.</translation>
    </message>
</context>
<context>
    <name>OnboardingMicTestView</name>
    <message>
        <source>Скажите что-нибудь,
чтобы проверить микрофон</source>
        <translation>Say something
to test your microphone</translation>
    </message>
    <message>
        <source>Встроенный микрофон компьютера даёт лучшее качество распознавания. Если шкала справа двигается — всё в порядке.</source>
        <translation>Your computer’s built-in microphone gives the best recognition. If the meter on the right moves, you’re all set.</translation>
    </message>
    <message>
        <source>Сменить микрофон</source>
        <translation>Change microphone</translation>
    </message>
    <message>
        <source>Всё слышно, дальше</source>
        <translation>Sounds good, next</translation>
    </message>
    <message>
        <source>Говорите в микрофон</source>
        <translation>Speak into the microphone</translation>
    </message>
</context>
<context>
    <name>OnboardingReadyView</name>
    <message>
        <source>Удерживайте %1 в любом приложении — текст появится там, где стоит курсор.</source>
        <translation>Hold %1 in any app — the text appears wherever your cursor is.</translation>
    </message>
    <message>
        <source>Начать работу  →</source>
        <translation>Get started  →</translation>
    </message>
    <message>
        <source>Всё готово.</source>
        <translation>You’re all set.</translation>
    </message>
    <message>
        <source>Сменить клавишу</source>
        <translation>Change key</translation>
    </message>
</context>
<context>
    <name>OnboardingSecretaryIntroView</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Секретарь ведёт
протокол за вас</source>
        <translation>Secretary takes
the notes for you</translation>
    </message>
    <message>
        <source>Kestro записывает встречи, расшифровывает их и собирает решения, задачи и открытые вопросы. Вам остаётся только разговаривать.</source>
        <translation>Kestro records meetings, transcribes them and pulls out the decisions, tasks and open questions. All you have to do is talk.</translation>
    </message>
    <message>
        <source>И ещё кое-что</source>
        <translation>One more thing</translation>
    </message>
    <message>
        <source>Нажмите «Записать» перед началом встречи</source>
        <translation>Press “Record” before the meeting starts</translation>
    </message>
    <message>
        <source>Kestro различает, кто что сказал</source>
        <translation>Kestro knows who said what</translation>
    </message>
    <message>
        <source>После встречи готов протокол — задавайте по нему вопросы</source>
        <translation>After the meeting the notes are ready — ask questions about them</translation>
    </message>
</context>
<context>
    <name>OnboardingSetupPermissionsView</name>
    <message>
        <source>Вставка текста в любое поле</source>
        <translation>Pasting text into any field</translation>
    </message>
    <message>
        <source>Микрофон</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Чтобы Kestro слышал ваш голос и превращал его в текст</source>
        <translation>So Kestro can hear your voice and turn it into text</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Настройте Kestro
на своём компьютере</source>
        <translation>Set up Kestro
on your computer</translation>
    </message>
    <message>
        <source>Два разрешения — и можно говорить</source>
        <translation>Two permissions — and you can start talking</translation>
    </message>
</context>
<context>
    <name>OnboardingTryView</name>
    <message>
        <source>Привет, Анна! Созвонимся завтра в три?</source>
        <translation>Hi Anna! Shall we talk tomorrow at three?</translation>
    </message>
    <message>
        <source>Привет, Анна! Давай завтра созвонимся в три часа и обсудим план запуска. Я подготовлю презентацию, а ты — цифры по продажам.</source>
        <translation>Hi Anna! Let&apos;s have a call tomorrow at three and go over the launch plan. I&apos;ll prepare the slides, and you bring the sales figures.</translation>
    </message>
    <message>
        <source>Анна, созвон завтра в 15:00 — план запуска. С меня презентация, с тебя цифры продаж.</source>
        <translation>Anna, call tomorrow at 3 pm about the launch plan. Slides from me, sales figures from you.</translation>
    </message>
    <message>
        <source>«%1»</source>
        <translation>“%1”</translation>
    </message>
    <message>
        <source>«Сделай короче»</source>
        <translation>“Make it shorter”</translation>
    </message>
    <message>
        <source>Говорите…</source>
        <translation>Start speaking…</translation>
    </message>
    <message>
        <source>Здесь появится ваш текст</source>
        <translation>Your text will appear here</translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Удерживайте %1 и говорите</source>
        <translation>Hold %1 and speak</translation>
    </message>
    <message>
        <source>Слушаю… отпустите, когда закончите</source>
        <translation>Listening… release when you’re done</translation>
    </message>
    <message>
        <source>Распознаю…</source>
        <translation>Recognizing…</translation>
    </message>
    <message>
        <source>Печатаю…</source>
        <translation>Typing…</translation>
    </message>
    <message>
        <source>Готово! Текст вставлен</source>
        <translation>Done! The text is in</translation>
    </message>
    <message>
        <source>Готово! Текст стал короче</source>
        <translation>Done! The text is shorter now</translation>
    </message>
    <message>
        <source>Пока это демонстрация: зажмите %1 или клавишу слева</source>
        <translation>This is a demo for now: hold %1 or the key on the left</translation>
    </message>
    <message>
        <source>Можно ещё раз — скажите что-нибудь своё</source>
        <translation>Try again — say something of your own</translation>
    </message>
    <message>
        <source>Или зажмите клавишу слева мышью</source>
        <translation>Or hold the key on the left with the mouse</translation>
    </message>
    <message>
        <source>Ничего не расслышали. Зажмите %1 и скажите фразу ещё раз.</source>
        <translation>We didn’t catch anything. Hold %1 and say the phrase again.</translation>
    </message>
    <message>
        <source>Зажмите %1, скажите фразу вслух и отпустите клавишу. Текст появится там, где стоит курсор.</source>
        <translation>Hold %1, say a phrase out loud and release the key. The text appears where your cursor is.</translation>
    </message>
    <message>
        <source>Текст выделен. Зажмите %1 и скажите команду — Kestro перепишет выделенное.</source>
        <translation>The text is selected. Hold %1 and say a command — Kestro will rewrite the selection.</translation>
    </message>
    <message>
        <source>Попробуйте диктовку</source>
        <translation>Try dictation</translation>
    </message>
    <message>
        <source>Теперь — команда</source>
        <translation>Now, a command</translation>
    </message>
    <message>
        <source>Шаг 1 из 2</source>
        <translation>Step 1 of 2</translation>
    </message>
    <message>
        <source>Шаг 2 из 2</source>
        <translation>Step 2 of 2</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Пропустить</source>
        <translation>Skip</translation>
    </message>
</context>
<context>
    <name>OnboardingUseCaseView</name>
    <message>
        <source>Продолжить</source>
        <translation>Continue</translation>
    </message>
    <message>
        <source>Как вы будете
использовать Kestro?</source>
        <translation>How will you
use Kestro?</translation>
    </message>
    <message>
        <source>Можно выбрать несколько вариантов</source>
        <translation>You can pick more than one</translation>
    </message>
    <message>
        <source>Тексты</source>
        <translation>Writing</translation>
    </message>
    <message>
        <source>Разработка</source>
        <translation>Software development</translation>
    </message>
    <message>
        <source>Почта</source>
        <translation>Email</translation>
    </message>
    <message>
        <source>Заметки</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Встречи</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>Доступность</source>
        <translation>Accessibility</translation>
    </message>
    <message>
        <source>Контент</source>
        <translation>Content</translation>
    </message>
    <message>
        <source>Обучение</source>
        <translation>Learning</translation>
    </message>
    <message>
        <source>Поддержка клиентов</source>
        <translation>Customer support</translation>
    </message>
    <message>
        <source>Менеджмент</source>
        <translation>Management</translation>
    </message>
    <message>
        <source>Юриспруденция</source>
        <translation>Law</translation>
    </message>
    <message>
        <source>Другое</source>
        <translation>Other</translation>
    </message>
</context>
<context>
    <name>OverlayError</name>
    <message>
        <source>Нет соединения с интернетом</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>Распознавание недоступно. Проверьте сеть — Kestro продолжит сам.</source>
        <translation>Recognition is unavailable. Check your network — Kestro will pick up on its own.</translation>
    </message>
    <message>
        <source>Нет доступа к микрофону</source>
        <translation>No access to the microphone</translation>
    </message>
    <message>
        <source>Включите микрофон в настройках звука. Для Flatpak и Snap разрешите доступ к нему.</source>
        <translation>Turn on the microphone in your sound settings. For Flatpak and Snap, allow access to it.</translation>
    </message>
    <message>
        <source>Открыть настройки</source>
        <translation>Open settings</translation>
    </message>
    <message>
        <source>Нужно разрешение «Универсальный доступ»</source>
        <translation>The “Universal Access” permission is needed</translation>
    </message>
</context>
<context>
    <name>OverlayPanel</name>
    <message>
        <source>Панель Kestro</source>
        <translation>Kestro panel</translation>
    </message>
</context>
<context>
    <name>PendingTabScreen</name>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Использование</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>Ваши команды</source>
        <translation>Your commands</translation>
    </message>
    <message>
        <source>Мой стиль</source>
        <translation>My style</translation>
    </message>
    <message>
        <source>Команда — это правило обработки надиктованного текста: переписать грамотно, оформить письмом, сократить. Достаточно сказать вслух — руки остаются на месте, горячие клавиши не нужны.</source>
        <translation>A command is a rule for processing dictated text: tidy up the wording, turn it into an email, shorten it. Just say it out loud — your hands stay where they are, no shortcuts needed.</translation>
    </message>
    <message>
        <source>Команд пока нет</source>
        <translation>No commands yet</translation>
    </message>
    <message>
        <source>Добавьте свою — или они появятся сами при первом использовании</source>
        <translation>Add your own — or they’ll appear on their own the first time you use one</translation>
    </message>
    <message>
        <source>Встречи</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>Секретарь</source>
        <translation>Secretary</translation>
    </message>
    <message>
        <source>Записывает встречи и собирает протокол: решения, задачи и вопросы, которые остались без ответа.</source>
        <translation>Records meetings and writes up the notes: decisions, tasks and questions left unanswered.</translation>
    </message>
    <message>
        <source>Обращения</source>
        <translation>Requests</translation>
    </message>
    <message>
        <source>Поддержка</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Опишите проблему — мы ответим здесь и продублируем на почту. Обычно отвечаем в течение нескольких часов.</source>
        <translation>Describe the problem — we’ll reply here and by email. We usually answer within a few hours.</translation>
    </message>
    <message>
        <source>Открытых обращений нет</source>
        <translation>No open requests</translation>
    </message>
</context>
<context>
    <name>PendingUploadsBanner</name>
    <message>
        <source>Повторить</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Не загружено записей: %1</source>
        <translation>Recordings not uploaded: %1</translation>
    </message>
    <message>
        <source>Без названия</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Не загружено: «%1»</source>
        <translation>Not uploaded: “%1”</translation>
    </message>
    <message>
        <source>Нет сети. Запись сохранена на этом компьютере — загрузим, когда сеть появится</source>
        <translation>No network. The recording is saved on this computer — we’ll upload it once you’re back online</translation>
    </message>
    <message>
        <source>Не удалось загрузить: %1</source>
        <translation>Couldn’t upload: %1</translation>
    </message>
    <message>
        <source>Запись сохранена на этом компьютере</source>
        <translation>The recording is saved on this computer</translation>
    </message>
</context>
<context>
    <name>PermissionRow</name>
    <message>
        <source>Разрешено</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation>Allow</translation>
    </message>
</context>
<context>
    <name>PermissionsView</name>
    <message>
        <source>Микрофон</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Запись голоса для распознавания речи</source>
        <translation>Records your voice for speech recognition</translation>
    </message>
    <message>
        <source>Универсальный доступ</source>
        <translation>Universal Access</translation>
    </message>
    <message>
        <source>Горячие клавиши работают в фоне</source>
        <translation>Hotkeys work in the background</translation>
    </message>
    <message>
        <source>Специальные возможности</source>
        <translation>Accessibility</translation>
    </message>
    <message>
        <source>Чтение полей ввода в других приложениях</source>
        <translation>Reads text fields in other apps</translation>
    </message>
    <message>
        <source>Клавиша ещё не назначена в рабочем столе: «Назначить» на вкладке «Основные»</source>
        <translation>The key is not assigned in the desktop yet: “Assign” on the “General” tab</translation>
    </message>
    <message>
        <source>Ввод текста через портал рабочего стола</source>
        <translation>Typing through the desktop portal</translation>
    </message>
    <message>
        <source>Ввод текста через виртуальную клавиатуру композитора</source>
        <translation>Typing through the compositor&apos;s virtual keyboard</translation>
    </message>
    <message>
        <source>Ввод текста через виртуальную клавиатуру uinput</source>
        <translation>Typing through the uinput virtual keyboard</translation>
    </message>
    <message>
        <source>Вставка текста только в окна XWayland</source>
        <translation>Text is pasted into XWayland windows only</translation>
    </message>
</context>
<context>
    <name>PermissionsWalkthrough</name>
    <message>
        <source>Специальные возможности</source>
        <translation>Accessibility</translation>
    </message>
    <message>
        <source>Звук</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Разрешите приложениям читать поля ввода и работать с текстом друг друга.</source>
        <translation>Let applications read input fields and work with one another’s text.</translation>
    </message>
    <message>
        <source>Выберите устройство ввода, которое будет слышать Kestro.</source>
        <translation>Choose the input device Kestro will listen to.</translation>
    </message>
    <message>
        <source>Чтение полей ввода</source>
        <translation>Reading input fields</translation>
    </message>
    <message>
        <source>Встроенный микрофон</source>
        <translation>Built-in microphone</translation>
    </message>
    <message>
        <source>Kestro просит доступ к специальным возможностям.</source>
        <translation>Kestro asks for access to accessibility features.</translation>
    </message>
    <message>
        <source>Kestro просит доступ к микрофону.</source>
        <translation>Kestro asks for access to the microphone.</translation>
    </message>
</context>
<context>
    <name>PermissionsWalkthroughStage</name>
    <message>
        <source>Разрешите это в параметрах системы.</source>
        <translation>Allow this in the system settings.</translation>
    </message>
    <message>
        <source>Не разрешать</source>
        <translation>Don’t allow</translation>
    </message>
    <message>
        <source>Разрешить</source>
        <translation>Allow</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Поиск</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Сеть</source>
        <translation>Network</translation>
    </message>
    <message>
        <source>Экран</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Звук</source>
        <translation>Sound</translation>
    </message>
    <message>
        <source>Клавиатура</source>
        <translation>Keyboard</translation>
    </message>
    <message>
        <source>Специальные возможности</source>
        <translation>Accessibility</translation>
    </message>
    <message>
        <source>Система</source>
        <translation>System</translation>
    </message>
</context>
<context>
    <name>PickerRow</name>
    <message>
        <source>Другое приложение…</source>
        <translation>Other app…</translation>
    </message>
</context>
<context>
    <name>PipeWireScreenCaptureStream</name>
    <message>
        <source>Запись экрана прервана: поток изображения рабочего стола оборвался</source>
        <translation>Screen recording interrupted: the desktop&apos;s picture stream broke off</translation>
    </message>
    <message>
        <source>Запись экрана недоступна: рабочий стол не открыл доступ к экрану</source>
        <translation>Screen recording unavailable: the desktop did not give access to the screen</translation>
    </message>
    <message>
        <source>Запись экрана недоступна: рабочий стол передаёт изображение в неизвестном виде</source>
        <translation>Screen recording unavailable: the desktop sends the picture in an unknown form</translation>
    </message>
    <message>
        <source>Запись экрана недоступна: PipeWire не запустился</source>
        <translation>Screen recording unavailable: PipeWire did not start</translation>
    </message>
    <message>
        <source>Запись экрана недоступна: рабочий стол не прислал изображение</source>
        <translation>Screen recording unavailable: the desktop sent no picture</translation>
    </message>
</context>
<context>
    <name>PlatformModule</name>
    <message>
        <source>модуль %1 недоступен</source>
        <translation>the module %1 is not available</translation>
    </message>
</context>
<context>
    <name>ProfileUpdateError</name>
    <message>
        <source>Не удалось сохранить (HTTP %1)</source>
        <translation>Couldn’t save (HTTP %1)</translation>
    </message>
    <message>
        <source>Имя не может быть пустым</source>
        <translation>The name can’t be empty</translation>
    </message>
    <message>
        <source>Нет входа в аккаунт</source>
        <translation>Not signed in</translation>
    </message>
</context>
<context>
    <name>QFileDialog</name>
    <message>
        <source>Выберите приложение</source>
        <translation>Choose an app</translation>
    </message>
    <message>
        <source>Приложения (*.desktop)</source>
        <translation>Applications (*.desktop)</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Загрузка...</source>
        <translation>Loading...</translation>
    </message>
    <message>
        <source>Нет доступных интеграций</source>
        <translation>No integrations available</translation>
    </message>
    <message>
        <source>Интеграции появятся здесь, когда будут доступны в продукте</source>
        <translation>Integrations will show up here once they’re available</translation>
    </message>
</context>
<context>
    <name>RecognitionCard</name>
    <message>
        <source>Диктовка в %1, %2</source>
        <translation>Dictation at %1, %2</translation>
    </message>
</context>
<context>
    <name>RecognitionCopyButton</name>
    <message>
        <source>Скопировано</source>
        <translation>Copied</translation>
    </message>
    <message>
        <source>Скопировать</source>
        <translation>Copy</translation>
    </message>
</context>
<context>
    <name>RecognitionsList</name>
    <message>
        <source>Распознаваний пока нет</source>
        <translation>No dictations yet</translation>
    </message>
    <message>
        <source>Удерживайте %1 и говорите — текст появится здесь</source>
        <translation>Hold %1 and speak — the text will appear here</translation>
    </message>
    <message>
        <source>Клавиша ещё не назначена в рабочем столе</source>
        <translation>The key is not assigned in the desktop yet</translation>
    </message>
</context>
<context>
    <name>RecordButton</name>
    <message>
        <source>На моках: только таймер, звук не записывается</source>
        <translation>On mocks: timer only, no sound is recorded</translation>
    </message>
    <message>
        <source>Начать запись</source>
        <translation>Start recording</translation>
    </message>
    <message>
        <source>Остановить · %1</source>
        <translation>Stop · %1</translation>
    </message>
    <message>
        <source>Открыть запись · %1</source>
        <translation>Open recording · %1</translation>
    </message>
</context>
<context>
    <name>RecordPill</name>
    <message>
        <source>Дописать</source>
        <translation>Record more</translation>
    </message>
    <message>
        <source>Остановить запись</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Возобновить запись</source>
        <translation>Resume recording</translation>
    </message>
</context>
<context>
    <name>RecordingFinisher</name>
    <message>
        <source>Не удалось загрузить запись: %1</source>
        <translation>Couldn’t upload the recording: %1</translation>
    </message>
    <message>
        <source>Запись не сохранена: на диске нет места. Её файлы остались в папке %1</source>
        <translation>The recording wasn’t saved: the disk is full. Its files are still in the folder %1</translation>
    </message>
    <message>
        <source>Запись не сохранена: не удалось записать файл. Её файлы остались в папке %1</source>
        <translation>The recording wasn’t saved: a file couldn’t be written. Its files are still in the folder %1</translation>
    </message>
</context>
<context>
    <name>RecordingOverlayModel</name>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>RecordingStateController</name>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>RemovableTile</name>
    <message>
        <source>Убрать</source>
        <translation>Remove</translation>
    </message>
</context>
<context>
    <name>ReportPreviewCard</name>
    <message>
        <source>Протокол</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Последний протокол</source>
        <translation>Latest notes</translation>
    </message>
    <message>
        <source>Протокол ещё не создан. Нажмите «Создать» в строке записи — обзор появится здесь.</source>
        <translation>No notes yet. Click “Create” in the recording’s row — the summary will appear here.</translation>
    </message>
</context>
<context>
    <name>ResultOverlayView</name>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>ScreenCastPortal</name>
    <message>
        <source>Запись экрана недоступна: рабочий стол не открыл доступ к экрану</source>
        <translation>Screen recording unavailable: the desktop did not give access to the screen</translation>
    </message>
    <message>
        <source>Запись экрана не началась: выбор экрана или окна отменён</source>
        <translation>Screen recording did not start: choosing a screen or window was cancelled</translation>
    </message>
    <message>
        <source>Рабочий стол не разрешил записать экран</source>
        <translation>The desktop did not allow recording the screen</translation>
    </message>
    <message>
        <source>Запись экрана недоступна: рабочий стол не передал изображение экрана</source>
        <translation>Screen recording unavailable: the desktop passed no screen picture</translation>
    </message>
    <message>
        <source>Запись экрана прервана: рабочий стол закрыл доступ к экрану</source>
        <translation>Screen recording interrupted: the desktop closed access to the screen</translation>
    </message>
    <message>
        <source>Запись экрана прервана: служба порталов рабочего стола завершилась</source>
        <translation>Screen recording interrupted: the desktop&apos;s portal service ended</translation>
    </message>
</context>
<context>
    <name>ScreenPickerDialog</name>
    <message>
        <source>Экран %1 (%2)</source>
        <translation>Screen %1 (%2)</translation>
    </message>
    <message>
        <source>Окно без названия</source>
        <translation>Untitled window</translation>
    </message>
    <message>
        <source>Что записать</source>
        <translation>What to record</translation>
    </message>
    <message>
        <source>Выберите окно или экран</source>
        <translation>Choose a window or screen</translation>
    </message>
    <message>
        <source>Записать</source>
        <translation>Record</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>ScriptedTranscriptView</name>
    <message>
        <source>Слушаем… первые реплики появятся через пару секунд</source>
        <translation>Listening… the first lines will appear in a few seconds</translation>
    </message>
</context>
<context>
    <name>SecretaryAPIClient</name>
    <message>
        <source>Не удалось обработать запись</source>
        <translation>Couldn’t process the recording</translation>
    </message>
    <message>
        <source>Запись не найдена на сервере (404)</source>
        <translation>The recording wasn’t found on the server (404)</translation>
    </message>
    <message>
        <source>Сервер ответил ошибкой %1: %2</source>
        <translation>The server returned error %1: %2</translation>
    </message>
    <message>
        <source>Сервер ответил ошибкой %1</source>
        <translation>The server returned error %1</translation>
    </message>
    <message>
        <source>Запись встреч появится в следующем обновлении</source>
        <translation>Meeting recording is coming in the next update</translation>
    </message>
    <message>
        <source>Вы</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Спикер %1</source>
        <translation>Speaker %1</translation>
    </message>
    <message>
        <source>Без названия</source>
        <translation>Untitled</translation>
    </message>
    <message>
        <source>Автор записи</source>
        <translation>Recording owner</translation>
    </message>
</context>
<context>
    <name>SecretaryListView</name>
    <message>
        <source>Встречи</source>
        <translation>Meetings</translation>
    </message>
    <message>
        <source>Секретарь</source>
        <translation>Secretary</translation>
    </message>
    <message>
        <source>Записывает встречи и собирает протокол: решения, задачи и вопросы, которые остались без ответа.</source>
        <translation>Records meetings and writes up the notes: decisions, tasks and questions left unanswered.</translation>
    </message>
    <message>
        <source>Мои записи</source>
        <translation>My recordings</translation>
    </message>
    <message>
        <source>Общие со мной</source>
        <translation>Shared with me</translation>
    </message>
    <message>
        <source>Повторить</source>
        <translation>Try again</translation>
    </message>
    <message>
        <source>Записей пока нет — нажмите «Начать запись»</source>
        <translation>No recordings yet — click “Start recording”</translation>
    </message>
    <message>
        <source>С вами пока ничем не поделились</source>
        <translation>Nothing has been shared with you yet</translation>
    </message>
</context>
<context>
    <name>SecretaryMeetingMapping</name>
    <message>
        <source>С%1</source>
        <translation>S%1</translation>
    </message>
</context>
<context>
    <name>SecretaryUsageSection</name>
    <message>
        <source>Секретарь</source>
        <translation>Secretary</translation>
    </message>
    <message>
        <source>Встречи в этом месяце</source>
        <translation>Meetings this month</translation>
    </message>
    <message>
        <source>≈ %1 мин в среднем</source>
        <translation>≈ %1 min on average</translation>
    </message>
</context>
<context>
    <name>ServerStatusBanner</name>
    <message>
        <source>Диктовка и данные аккаунта пока недоступны. Вход сохранён — всё заработает, как только связь вернётся.</source>
        <translation>Dictation and account data are unavailable for now. You’re still signed in — everything will work again as soon as the connection is back.</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Нет подключения к интернету</source>
        <translation>No internet connection</translation>
    </message>
    <message>
        <source>Нет связи с сервером Kestro</source>
        <translation>Can’t reach the Kestro server</translation>
    </message>
</context>
<context>
    <name>SessionInputNote</name>
    <message>
        <source>Нужен сеанс X11</source>
        <translation>Needs an X11 session</translation>
    </message>
    <message>
        <source>Рабочий стол не дал глобальную клавишу: разрешите её в его настройках или вступите в группу input и войдите в сеанс заново</source>
        <translation>The desktop did not allow the global key: allow it in its settings, or join the input group and log in again</translation>
    </message>
    <message>
        <source>Клавиша видна только в окнах X11: вступите в группу input и войдите в сеанс заново</source>
        <translation>The key is seen only in X11 windows: join the input group and log in again</translation>
    </message>
    <message>
        <source>Вставка текста в другие приложения требует XWayland</source>
        <translation>Pasting into other apps needs XWayland</translation>
    </message>
    <message>
        <source>Рабочий стол не разрешил вставку текста в другие приложения: разрешите её, когда он спросит при следующем запуске</source>
        <translation>The desktop did not allow pasting into other apps: allow it when it asks at the next start</translation>
    </message>
    <message>
        <source>Панели Kestro не закрепляются поверх окон</source>
        <translation>Kestro&apos;s panels do not stay above windows</translation>
    </message>
    <message>
        <source>Композитор закрыл виртуальную клавиатуру Kestro: перезапустите Kestro, чтобы снова вставлять текст в другие приложения</source>
        <translation>The compositor closed Kestro&apos;s virtual keyboard: restart Kestro to paste text into other applications again</translation>
    </message>
    <message>
        <source>В этом сеансе нет XWayland: индикатор записи и остров открываются как обычные окна там, где их поставит рабочий стол, а вставка текста работает только через портал рабочего стола или виртуальную клавиатуру композитора. Установите XWayland (пакет xwayland) и войдите в сеанс заново</source>
        <translation>This session has no XWayland: the recording indicator and the island open as ordinary windows wherever the desktop puts them, and pasting works only through the desktop portal or the compositor&apos;s virtual keyboard. Install XWayland (the xwayland package) and log in again</translation>
    </message>
    <message>
        <source>Специальные возможности и портал рабочего стола — чтобы Kestro ставил текст туда, где курсор</source>
        <translation>Accessibility and the desktop portal — so Kestro can put text wherever your cursor is</translation>
    </message>
    <message>
        <source>Специальные возможности и виртуальная клавиатура композитора — чтобы Kestro ставил текст туда, где курсор</source>
        <translation>Accessibility and the compositor&apos;s virtual keyboard — so Kestro can put text wherever your cursor is</translation>
    </message>
    <message>
        <source>Специальные возможности и виртуальная клавиатура /dev/uinput — чтобы Kestro ставил текст туда, где курсор</source>
        <translation>Accessibility and a /dev/uinput virtual keyboard — so Kestro can put text wherever your cursor is</translation>
    </message>
    <message>
        <source>Специальные возможности и сеанс X11 — чтобы Kestro ставил текст туда, где курсор</source>
        <translation>Accessibility and an X11 session — so Kestro can put text wherever your cursor is</translation>
    </message>
    <message>
        <source>Горячие клавиши через портал рабочего стола</source>
        <translation>Hotkeys through the desktop portal</translation>
    </message>
    <message>
        <source>Горячие клавиши через устройства ввода (группа input)</source>
        <translation>Hotkeys from the input devices (input group)</translation>
    </message>
    <message>
        <source>На X-сервере нет расширения XTEST: без него Kestro не вставляет текст в другие приложения. Запустите X-сервер с XTEST</source>
        <translation>The X server has no XTEST extension: without it Kestro cannot paste text into other applications. Start the X server with XTEST</translation>
    </message>
    <message>
        <source>На X-сервере нет расширения XInput 2: без него Kestro не видит клавишу в других приложениях. Запустите X-сервер с XInput 2</source>
        <translation>The X server has no XInput 2 extension: without it Kestro cannot see the key in other applications. Start the X server with XInput 2</translation>
    </message>
</context>
<context>
    <name>SessionKeySource</name>
    <message>
        <source>Диктовка: удерживайте и говорите</source>
        <translation>Dictation: hold and speak</translation>
    </message>
    <message>
        <source>Собеседник Kes</source>
        <translation>Kes companion</translation>
    </message>
</context>
<context>
    <name>SessionsCard</name>
    <message>
        <source>Свернуть</source>
        <translation>Collapse</translation>
    </message>
</context>
<context>
    <name>SettingsGeneralTab</name>
    <message>
        <source>Как в системе</source>
        <translation>System default</translation>
    </message>
    <message>
        <source>Не задана</source>
        <translation>Not set</translation>
    </message>
    <message>
        <source>Изменить</source>
        <translation>Change</translation>
    </message>
    <message>
        <source>Горячая клавиша</source>
        <translation>Hotkey</translation>
    </message>
    <message>
        <source>Удерживайте, чтобы диктовать</source>
        <translation>Hold to dictate</translation>
    </message>
    <message>
        <source>Язык распознавания</source>
        <translation>Recognition language</translation>
    </message>
    <message>
        <source>На каком языке вы диктуете</source>
        <translation>The language you dictate in</translation>
    </message>
    <message>
        <source>Диктовка</source>
        <translation>Dictation</translation>
    </message>
    <message>
        <source>Язык интерфейса</source>
        <translation>Interface language</translation>
    </message>
    <message>
        <source>Язык меню и подсказок Kestro</source>
        <translation>The language of Kestro’s menus and hints</translation>
    </message>
    <message>
        <source>Запуск при входе в систему</source>
        <translation>Launch at login</translation>
    </message>
    <message>
        <source>Kestro откроется автоматически после входа в систему</source>
        <translation>Kestro opens automatically when you log in</translation>
    </message>
    <message>
        <source>Показывать на панели задач</source>
        <translation>Show in the taskbar</translation>
    </message>
    <message>
        <source>Если выключено — Kestro живёт только в области уведомлений</source>
        <translation>When off, Kestro lives in the system tray only</translation>
    </message>
    <message>
        <source>Система</source>
        <translation>System</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Автозапуск отключён в настройках системы</source>
        <translation>Autostart is turned off in the system settings</translation>
    </message>
    <message>
        <source>Нажмите клавишу…</source>
        <translation>Press a key…</translation>
    </message>
</context>
<context>
    <name>SettingsKesTab</name>
    <message>
        <source>Kes слушает и говорит, а думает и действует агент на вашем компьютере — Claude Code на вашей подписке. Kestro за это денег не берёт.</source>
        <translation>Kes listens and speaks, while an agent on your computer thinks and acts — Claude Code on your subscription. Kestro charges nothing for it.</translation>
    </message>
    <message>
        <source>Установите Claude Code</source>
        <translation>Install Claude Code</translation>
    </message>
    <message>
        <source>Войдите в аккаунт Claude</source>
        <translation>Sign in to your Claude account</translation>
    </message>
    <message>
        <source>Наведите на капсулу Kestro, нажмите кружок &gt;_ и «Начать»</source>
        <translation>Hover over the Kestro capsule, click the &gt;_ circle and “Start”</translation>
    </message>
    <message>
        <source>Подробная инструкция</source>
        <translation>Detailed guide</translation>
    </message>
    <message>
        <source>Как подключить</source>
        <translation>How to connect</translation>
    </message>
    <message>
        <source>Как в подписке</source>
        <translation>As in subscription</translation>
    </message>
    <message>
        <source>Быстрее</source>
        <translation>Faster</translation>
    </message>
    <message>
        <source>Показать выбор</source>
        <translation>Show the choice</translation>
    </message>
    <message>
        <source>Агент</source>
        <translation>Agent</translation>
    </message>
    <message>
        <source>Через что работает Kes</source>
        <translation>What Kes works through</translation>
    </message>
    <message>
        <source>Агент на вашем компьютере, на вашей подписке</source>
        <translation>An agent on your computer, on your subscription</translation>
    </message>
    <message>
        <source>Собеседник и фоновые исполнители</source>
        <translation>Conversation partner and background workers</translation>
    </message>
    <message>
        <source>Быстрый собеседник отвечает сразу, а задачи раздаёт исполнителям на выбранном агенте — несколько параллельно. Выключено — одна сессия на всё. Меняется на лету: разговор и задачи сохраняются</source>
        <translation>A fast partner answers at once and hands tasks to workers on the chosen agent — several in parallel. Off — one session for everything. Changes on the fly: the conversation and tasks are kept</translation>
    </message>
    <message>
        <source>Модель</source>
        <translation>Model</translation>
    </message>
    <message>
        <source>«Быстрее» — Sonnet: короче ожидание, меньше расход лимита</source>
        <translation>“Faster” — Sonnet: shorter waits, less of your limit used</translation>
    </message>
    <message>
        <source>Выбрать заново</source>
        <translation>Choose again</translation>
    </message>
    <message>
        <source>Карточка выбора покажется при следующем нажатии на кружок агента</source>
        <translation>The choice card appears the next time you click the agent circle</translation>
    </message>
    <message>
        <source>Не выбран</source>
        <translation>Not chosen</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Память</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>Помнить разговоры</source>
        <translation>Remember conversations</translation>
    </message>
    <message>
        <source>Итоги сессий и знания о вас — в папке .md на этом компьютере; её можно открыть в Obsidian</source>
        <translation>Session summaries and what Kes knows about you — in a folder of .md files on this computer; you can open it in Obsidian</translation>
    </message>
    <message>
        <source>Папка памяти</source>
        <translation>Memory folder</translation>
    </message>
    <message>
        <source>Файлы можно читать и править — Kes увидит изменения в следующей сессии</source>
        <translation>You can read and edit the files — Kes sees the changes in the next session</translation>
    </message>
    <message>
        <source>Разрешения системы</source>
        <translation>System permissions</translation>
    </message>
    <message>
        <source>Частые вопросы</source>
        <translation>FAQ</translation>
    </message>
    <message>
        <source>Kes не нажимает кнопки или не видит окно?</source>
        <translation>Kes doesn&apos;t press buttons or can&apos;t see the window?</translation>
    </message>
    <message>
        <source>Агенты в ваших терминалах сами сообщают Kes, что закончили или ждут разрешения — Kes скажет об этом и передаст им ваши фразы. Настройки агентов меняются только после вашего подтверждения; рядом остаётся копия (.kestro-backup).</source>
        <translation>Agents in your terminals tell Kes themselves when they finish or wait for permission — Kes says so and passes your phrases on to them. Agent settings change only after you confirm; a copy stays beside them (.kestro-backup).</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Подключить хуки…</source>
        <translation>Connect hooks…</translation>
    </message>
    <message>
        <source>Хуки агентов</source>
        <translation>Agent hooks</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>SettingsPermissionsTab</name>
    <message>
        <source>Микрофон</source>
        <translation>Microphone</translation>
    </message>
    <message>
        <source>Нужен, чтобы слышать вашу речь</source>
        <translation>Needed to hear your speech</translation>
    </message>
    <message>
        <source>Универсальный доступ</source>
        <translation>Universal Access</translation>
    </message>
    <message>
        <source>Нужен, чтобы слышать горячую клавишу и вставлять текст в любое приложение</source>
        <translation>Needed to hear the hotkey and paste text into any app</translation>
    </message>
    <message>
        <source>Кнопка включит специальные возможности рабочего стола или снова проверит микрофон.</source>
        <translation>The button turns on the desktop’s accessibility or checks the microphone again.</translation>
    </message>
    <message>
        <source>Доступ к системе</source>
        <translation>System access</translation>
    </message>
    <message>
        <source>Разрешено</source>
        <translation>Allowed</translation>
    </message>
    <message>
        <source>Не выдано</source>
        <translation>Not granted</translation>
    </message>
    <message>
        <source>Открыть</source>
        <translation>Open</translation>
    </message>
</context>
<context>
    <name>SettingsSheetView</name>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Основные</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Разрешения</source>
        <translation>Permissions</translation>
    </message>
    <message>
        <source>Обновления</source>
        <translation>Updates</translation>
    </message>
</context>
<context>
    <name>SettingsUpdatesTab</name>
    <message>
        <source>Обновления ещё не проверялись</source>
        <translation>Updates haven’t been checked yet</translation>
    </message>
    <message>
        <source>Проверено сегодня в %1</source>
        <translation>Checked today at %1</translation>
    </message>
    <message>
        <source>Проверено вчера в %1</source>
        <translation>Checked yesterday at %1</translation>
    </message>
    <message>
        <source>Проверено %1</source>
        <translation>Checked %1</translation>
    </message>
    <message>
        <source>Установлена последняя версия.</source>
        <translation>You have the latest version.</translation>
    </message>
    <message>
        <source>Доступна версия %1: установите её через менеджер пакетов.</source>
        <translation>Version %1 is available: install it with your package manager.</translation>
    </message>
    <message>
        <source>Эта копия установлена не из пакета: обновите её тем же способом, каким установили.</source>
        <translation>This copy wasn’t installed from a package: update it the same way you installed it.</translation>
    </message>
    <message>
        <source>Не удалось проверить обновления.</source>
        <translation>Couldn’t check for updates.</translation>
    </message>
    <message>
        <source>Проверить</source>
        <translation>Check</translation>
    </message>
    <message>
        <source>Устанавливать автоматически</source>
        <translation>Install automatically</translation>
    </message>
    <message>
        <source>Обновления скачиваются в фоне и ставятся при перезапуске</source>
        <translation>Updates download in the background and install when you restart</translation>
    </message>
    <message>
        <source>Параметры</source>
        <translation>Options</translation>
    </message>
</context>
<context>
    <name>ShortcutBindingRow</name>
    <message>
        <source>Назначить</source>
        <translation>Assign</translation>
    </message>
    <message>
        <source>Клавиша в рабочем столе</source>
        <translation>Key in the desktop</translation>
    </message>
    <message>
        <source>Рабочий стол сам сообщает о нажатиях и спрашивает разрешения один раз</source>
        <translation>The desktop reports the presses itself and asks for permission once</translation>
    </message>
    <message>
        <source>Не назначена</source>
        <translation>Not assigned</translation>
    </message>
    <message>
        <source>Назначается…</source>
        <translation>Assigning…</translation>
    </message>
    <message>
        <source>Назначена</source>
        <translation>Assigned</translation>
    </message>
    <message>
        <source>Назначена: %1</source>
        <translation>Assigned: %1</translation>
    </message>
    <message>
        <source>Рабочий стол отказал</source>
        <translation>The desktop declined</translation>
    </message>
    <message>
        <source>Рабочий стол не отвечает</source>
        <translation>The desktop does not answer</translation>
    </message>
    <message>
        <source>Рабочий стол не ответил, спрошу ещё раз позже</source>
        <translation>The desktop did not answer; it will be asked again later</translation>
    </message>
</context>
<context>
    <name>SidebarView</name>
    <message>
        <source>Главная</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Использование</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>Мой стиль</source>
        <translation>My style</translation>
    </message>
    <message>
        <source>Секретарь</source>
        <translation>Secretary</translation>
    </message>
    <message>
        <source>Поддержка</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Аккаунт</source>
        <translation>Account</translation>
    </message>
    <message>
        <source>Свернуть</source>
        <translation>Collapse</translation>
    </message>
    <message>
        <source>Развернуть</source>
        <translation>Expand</translation>
    </message>
</context>
<context>
    <name>SignOutRow</name>
    <message>
        <source>Выйти из аккаунта</source>
        <translation>Sign out</translation>
    </message>
</context>
<context>
    <name>SpeechError</name>
    <message>
        <source>Нет токена авторизации. Войдите в аккаунт.</source>
        <translation>No authorization token. Sign in to your account.</translation>
    </message>
    <message>
        <source>Нет доступа к микрофону. Разрешите в Настройках → Конфиденциальность.</source>
        <translation>No access to the microphone. Allow it in Settings → Privacy.</translation>
    </message>
    <message>
        <source>Ошибка микрофона: %1</source>
        <translation>Microphone error: %1</translation>
    </message>
    <message>
        <source>Ошибка подключения: %1</source>
        <translation>Connection error: %1</translation>
    </message>
    <message>
        <source>Ошибка соединения: %1</source>
        <translation>Connection lost: %1</translation>
    </message>
    <message>
        <source>С микрофона не приходит сигнал (тишина). Проверьте, что звуковой сервер (PulseAudio или PipeWire) работает и выбрано нужное устройство ввода; если микрофон занят другой программой — закройте запись там.</source>
        <translation>No signal from the microphone (silence). Check that the sound server (PulseAudio or PipeWire) is running and the right input device is selected; if another program holds the microphone, stop recording there.</translation>
    </message>
    <message>
        <source>Речь не распознана. Продиктуйте ещё раз.</source>
        <translation>Speech was not recognized. Please dictate again.</translation>
    </message>
</context>
<context>
    <name>StaffAccount</name>
    <message>
        <source>Это аккаунт сотрудника Kestro — в приложение с ним не войти. Войдите под обычным аккаунтом, а раздел сотрудника откройте на сайте.</source>
        <translation>This is a Kestro staff account — it can’t be used to sign in to the app. Sign in with a regular account, and open the staff area on the website.</translation>
    </message>
</context>
<context>
    <name>StatisticsViewModel</name>
    <message>
        <source>Сброс </source>
        <translation>Resets </translation>
    </message>
</context>
<context>
    <name>StepsCard</name>
    <message>
        <source>Слушаю команду</source>
        <translation>Listening</translation>
    </message>
    <message>
        <source>Отправляю</source>
        <translation>Sending</translation>
    </message>
    <message>
        <source>Читаю ответ среды</source>
        <translation>Reading the reply</translation>
    </message>
    <message>
        <source>Отвечаю голосом</source>
        <translation>Answering aloud</translation>
    </message>
    <message>
        <source>Жду команду</source>
        <translation>Waiting for a command</translation>
    </message>
    <message>
        <source>Отправляю </source>
        <translation>Sending </translation>
    </message>
    <message>
        <source>Ваш ход</source>
        <translation>Your turn</translation>
    </message>
</context>
<context>
    <name>SupportError</name>
    <message>
        <source>Не удалось загрузить файл</source>
        <translation>Couldn’t upload the file</translation>
    </message>
    <message>
        <source>Файл больше 20 МБ</source>
        <translation>The file is larger than 20 MB</translation>
    </message>
    <message>
        <source>Слишком много обращений за сутки — попробуйте завтра</source>
        <translation>Too many requests today — please try again tomorrow</translation>
    </message>
    <message>
        <source>Обращение закрыто — откройте его снова</source>
        <translation>The request is closed — reopen it</translation>
    </message>
</context>
<context>
    <name>SupportTicketsStore</name>
    <message>
        <source>Не удалось загрузить обращения</source>
        <translation>Couldn’t load requests</translation>
    </message>
    <message>
        <source>Не удалось отправить обращение</source>
        <translation>Couldn’t send the request</translation>
    </message>
    <message>
        <source>Не удалось отправить ответ</source>
        <translation>Couldn’t send the reply</translation>
    </message>
    <message>
        <source>Не удалось изменить статус</source>
        <translation>Couldn’t change the status</translation>
    </message>
</context>
<context>
    <name>SupportTicketsView</name>
    <message>
        <source>Новое обращение</source>
        <translation>New request</translation>
    </message>
    <message>
        <source>Обращения</source>
        <translation>Requests</translation>
    </message>
    <message>
        <source>Поддержка</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Опишите проблему — мы ответим здесь и продублируем на почту. Обычно отвечаем в течение нескольких часов.</source>
        <translation>Describe the problem — we’ll reply here and by email. We usually answer within a few hours.</translation>
    </message>
    <message>
        <source>Открытые</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Закрытые</source>
        <translation>Closed</translation>
    </message>
    <message>
        <source>Скрыть</source>
        <translation>Hide</translation>
    </message>
    <message>
        <source>Отправляем обращение — собираем диагностику…</source>
        <translation>Sending the request — collecting diagnostics…</translation>
    </message>
    <message>
        <source>Открытых обращений нет</source>
        <translation>No open requests</translation>
    </message>
    <message>
        <source>Закрытых обращений нет</source>
        <translation>No closed requests</translation>
    </message>
</context>
<context>
    <name>SupportWireTicket</name>
    <message>
        <source>Поддержка</source>
        <translation>Support</translation>
    </message>
    <message>
        <source>Вы</source>
        <translation>You</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Bug</translation>
    </message>
    <message>
        <source>Распознавание</source>
        <translation>Recognition</translation>
    </message>
    <message>
        <source>Оплата</source>
        <translation>Billing</translation>
    </message>
    <message>
        <source>Вопрос</source>
        <translation>Question</translation>
    </message>
    <message>
        <source>Идея</source>
        <translation>Idea</translation>
    </message>
</context>
<context>
    <name>SystemActionExecutor</name>
    <message>
        <source>Это действие недоступно в Linux.</source>
        <translation>This action isn’t available on Linux.</translation>
    </message>
</context>
<context>
    <name>TicketDetail</name>
    <message>
        <source>Изображения, PDF, текст, журналы, ZIP, видео (*.png *.jpg *.jpeg *.gif *.heic *.webp *.bmp *.tiff *.pdf *.txt *.log *.zip *.mp4 *.mov *.mkv *.webm *.avi)</source>
        <translation>Images, PDF, text, logs, ZIP, video (*.png *.jpg *.jpeg *.gif *.heic *.webp *.bmp *.tiff *.pdf *.txt *.log *.zip *.mp4 *.mov *.mkv *.webm *.avi)</translation>
    </message>
    <message>
        <source>Все обращения</source>
        <translation>All requests</translation>
    </message>
    <message>
        <source>Ответить поддержке…</source>
        <translation>Reply to support…</translation>
    </message>
    <message>
        <source>Прикрепить</source>
        <translation>Attach</translation>
    </message>
    <message>
        <source>Убрать вложение</source>
        <translation>Remove attachment</translation>
    </message>
    <message>
        <source>Вопрос решён</source>
        <translation>Resolved</translation>
    </message>
    <message>
        <source>Отправить</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>Обращение закрыто. Если проблема вернулась — откройте его снова.</source>
        <translation>This request is closed. If the problem is back, reopen it.</translation>
    </message>
    <message>
        <source>Открыть снова</source>
        <translation>Open again</translation>
    </message>
    <message>
        <source>Поддержка Kestro</source>
        <translation>Kestro Support</translation>
    </message>
    <message>
        <source>создано %1</source>
        <translation>created %1</translation>
    </message>
    <message>
        <source>Файл больше 20 МБ</source>
        <translation>The file is larger than 20 MB</translation>
    </message>
</context>
<context>
    <name>TicketFormat</name>
    <message>
        <source>сегодня, %1</source>
        <translation>today, %1</translation>
    </message>
    <message>
        <source>вчера, %1</source>
        <translation>yesterday, %1</translation>
    </message>
</context>
<context>
    <name>TicketStatusStyle</name>
    <message>
        <source>Ждёт вашего ответа</source>
        <translation>Awaiting your reply</translation>
    </message>
    <message>
        <source>В работе</source>
        <translation>In progress</translation>
    </message>
    <message>
        <source>Решён</source>
        <translation>Resolved</translation>
    </message>
</context>
<context>
    <name>TokenError</name>
    <message>
        <source>Нет связи с сервером авторизации: %1</source>
        <translation>Can’t reach the sign-in server: %1</translation>
    </message>
    <message>
        <source>Непонятный ответ сервера авторизации: %1</source>
        <translation>Unexpected response from the sign-in server: %1</translation>
    </message>
</context>
<context>
    <name>TokenStorage</name>
    <message>
        <source>В системе нет хранилища паролей (Secret Service): вход сохранится только до выхода из приложения.</source>
        <translation>There’s no password store (Secret Service) on this system: you’ll stay signed in only until you quit the app.</translation>
    </message>
</context>
<context>
    <name>TranscriptionLanguage</name>
    <message>
        <source>Авто</source>
        <translation>Auto</translation>
    </message>
</context>
<context>
    <name>TranscriptionStore</name>
    <message>
        <source>История диктовок не сохранена: на диске нет места. Текст вставлен, запись останется до выхода из приложения.</source>
        <translation>Dictation history not saved: the disk is full. The text was pasted; the record is kept until you quit the app.</translation>
    </message>
    <message>
        <source>История диктовок не сохранена: файл недоступен для записи. Текст вставлен, запись останется до выхода из приложения.</source>
        <translation>Dictation history not saved: the file cannot be written. The text was pasted; the record is kept until you quit the app.</translation>
    </message>
</context>
<context>
    <name>UpdateChecker</name>
    <message>
        <source>Kestro обновляется через менеджер пакетов системы.</source>
        <translation>Kestro is updated through your system’s package manager.</translation>
    </message>
</context>
<context>
    <name>UsageHeatmap</name>
    <message>
        <source>Вс</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Пн</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>Вт</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>Ср</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>Чт</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>Пт</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>Сб</source>
        <translation>Sat</translation>
    </message>
</context>
<context>
    <name>UsageHeatmapView</name>
    <message>
        <source>Меньше</source>
        <translation>Less</translation>
    </message>
    <message>
        <source>Больше</source>
        <translation>More</translation>
    </message>
</context>
<context>
    <name>UsageScreenView</name>
    <message>
        <source>Статистика</source>
        <translation>Statistics</translation>
    </message>
    <message>
        <source>Использование</source>
        <translation>Usage</translation>
    </message>
    <message>
        <source>Слова</source>
        <translation>Words</translation>
    </message>
    <message>
        <source>за год</source>
        <translation>this year</translation>
    </message>
    <message>
        <source>Сброс счётчика через </source>
        <translation>Counter resets in </translation>
    </message>
    <message>
        <source>Сессии распознавания</source>
        <translation>Dictation sessions</translation>
    </message>
    <message>
        <source>%1 сессий</source>
        <translation>%1 sessions</translation>
    </message>
    <message>
        <source>последние 14 дней</source>
        <translation>last 14 days</translation>
    </message>
    <message>
        <source>Экономия времени</source>
        <translation>Time saved</translation>
    </message>
    <message>
        <source>против печати</source>
        <translation>compared with typing</translation>
    </message>
    <message>
        <source>Диктовка</source>
        <translation>Dictation</translation>
    </message>
    <message>
        <source>Печать</source>
        <translation>Typing</translation>
    </message>
    <message>
        <source>расчёт по ~%1 сл/мин</source>
        <translation>based on ~%1 wpm</translation>
    </message>
    <message>
        <source>≈ %1 средняя</source>
        <translation>≈ %1 average</translation>
    </message>
    <message numerus="yes">
        <source>день|дня|дней</source>
        <comment>the word after a count of days</comment>
        <translation>
            <numerusform>day</numerusform>
            <numerusform>days</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 %2 подряд</source>
        <translation>%1 %2 in a row</translation>
    </message>
    <message>
        <source>Рекорд: %1 %2</source>
        <translation>Record: %1 %2</translation>
    </message>
</context>
<context>
    <name>UsageService</name>
    <message>
        <source>Не удалось загрузить данные</source>
        <translation>Couldn&apos;t load the data</translation>
    </message>
</context>
<context>
    <name>UsageSessionFormatting</name>
    <message>
        <source>%1 мин %2 с</source>
        <translation>%1m %2s</translation>
    </message>
</context>
<context>
    <name>VoiceCommandsViewModel</name>
    <message>
        <source>Нет токена авторизации</source>
        <translation>No sign-in token</translation>
    </message>
    <message>
        <source>Не удалось создать команду</source>
        <translation>Couldn’t create the command</translation>
    </message>
    <message>
        <source>Не удалось обновить команду</source>
        <translation>Couldn’t update the command</translation>
    </message>
    <message>
        <source>Ошибка сервера: HTTP %1 — %2</source>
        <translation>Server error: HTTP %1 — %2</translation>
    </message>
    <message>
        <source>Нет соединения: %1</source>
        <translation>No connection: %1</translation>
    </message>
    <message>
        <source>Ошибка: %1</source>
        <translation>Error: %1</translation>
    </message>
</context>
<context>
    <name>VoiceLayerController</name>
    <message>
        <source>Микрофон не включился</source>
        <translation>The microphone did not start</translation>
    </message>
    <message>
        <source>не слушаю</source>
        <translation>not listening</translation>
    </message>
    <message>
        <source>Посмотри файлы</source>
        <translation>Look at the files</translation>
    </message>
    <message>
        <source>Остановил фоновые задачи.</source>
        <translation>Stopped the background tasks.</translation>
    </message>
</context>
<context>
    <name>VoiceLayerHUD</name>
    <message>
        <source>Собеседник — прототип</source>
        <translation>Companion — prototype</translation>
    </message>
</context>
<context>
    <name>VoiceLayerHUDView</name>
    <message>
        <source>Слушать</source>
        <translation>Listen</translation>
    </message>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Начать</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Вы: %1</source>
        <translation>You: %1</translation>
    </message>
    <message>
        <source>Kestro: %1</source>
        <translation>Kestro: %1</translation>
    </message>
</context>
<context>
    <name>VoiceLayerLink</name>
    <message>
        <source> · быстрее</source>
        <translation> · faster</translation>
    </message>
</context>
<context>
    <name>X11ScreenCaptureStream</name>
    <message>
        <source>Запись экрана недоступна: нет дисплея X</source>
        <translation>Screen recording unavailable: no X display</translation>
    </message>
    <message>
        <source>Запись экрана недоступна: X-сервер не даёт изображений в общей памяти</source>
        <translation>Screen recording unavailable: the X server offers no shared-memory pictures</translation>
    </message>
    <message>
        <source>Запись экрана не началась: окно не удаётся прочитать</source>
        <translation>Screen recording did not start: the window cannot be read</translation>
    </message>
    <message>
        <source>Запись экрана не началась: экран не удаётся прочитать</source>
        <translation>Screen recording did not start: the screen cannot be read</translation>
    </message>
    <message>
        <source>Запись экрана остановлена: окно закрыто</source>
        <translation>Screen recording stopped: the window was closed</translation>
    </message>
    <message>
        <source>Запись экрана остановлена: экран отключён</source>
        <translation>Screen recording stopped: the screen was disconnected</translation>
    </message>
</context>
</TS>
