// kestro-test-agent: plays a coding agent's command-line program. Installed under a test's home
// folder as "claude" or "grok", it answers "auth status --json" as the variable
// KESTRO_TEST_AGENT_STATUS says, with Claude Code's own lines:
//
//   signed-in    {"loggedIn": true, "authMethod": "api_key", ...}, exit 0
//   signed-out   {"loggedIn": false, "authMethod": "none", ...}, exit 1
//   zero-out     {"loggedIn": false}, exit 0
//   empty        {}                                garbage     text that is no JSON
//   failing      an error text and exit 1          hang        waits for ever
//   no-interpreter  nothing, env's "not found" on its error output, exit 127
//   no-command   nothing, an unknown option on its error output, exit 1 (a release without the command)
//
// Every call appends its arguments, one line, to the file named by KESTRO_TEST_AGENT_LOG when set.
//
// Started with "--input-format stream-json" it plays the agent's stream-JSON conversation: every
// input line is appended to the log as "in: <line>", and each user message is answered as
// KESTRO_TEST_AGENT_MODE says:
//
//   echo      init (first message), a text, a tool use, then a result "Ответ: <message>"
//   slow      init and a text "работаю", then nothing until an interrupt request, which it answers
//             with a control response and an error result
//   crash     init and a text "**Нашёл** ошибку", then exits with 3 before any result
//   partial   as echo, the result line written in pieces that split a two-byte character
//   mute      as slow, and it never answers the closing request either
//   shell     init, then runs the message as a shell command line, as the agent's Bash tool does
//             (with the agent's environment and PATH), and answers with a result of its output
//
// In every other mode the closing request of a conversation (the message beginning "[Kestro] Сессия
// закончена") is answered by appending a summary to the note it names and a result "Сохранено".
//
// Started with "stdio" last it speaks the Agent Client Protocol instead (see acp() below), and with
// "--output-format streaming-messages-json" it makes one run of the one-prompt mode (see oneRun()).
//
// With "--resume <id>" and KESTRO_TEST_AGENT_RESUME=lost it does what Claude Code does when its
// stored session is gone: before reading anything it writes an error result for that id, with
// "No conversation found with session ID: <id>", the same on its error output, and exits with 1.
// It logs "pid: <its id>" first.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void logLine(const std::string& text)
{
    if (const char* log = std::getenv("KESTRO_TEST_AGENT_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%s\n", text.c_str());
            std::fclose(file);
        }
    }
}

void say(const QJsonObject& message)
{
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
    std::fflush(stdout);
}

void sayInPieces(const QJsonObject& message)
{
    const QByteArray line = QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
    // "Ответ" is two bytes a letter: cutting after the first byte of one splits it.
    const qsizetype cut = line.indexOf("\xd0\x9e") + 1;
    for (const QByteArray& piece : {line.left(cut), line.mid(cut, 3), line.mid(cut + 3)}) {
        std::fwrite(piece.constData(), 1, static_cast<size_t>(piece.size()), stdout);
        std::fflush(stdout);
        usleep(20000);
    }
}

QJsonObject assistant(const QJsonArray& content)
{
    return {{"type", "assistant"}, {"message", QJsonObject{{"role", "assistant"}, {"content", content}}}};
}

QJsonObject result(const QString& session, const QString& text, bool error)
{
    return {{"type", "result"},      {"subtype", error ? "error_during_execution" : "success"},
            {"is_error", error},     {"result", text},
            {"session_id", session}, {"duration_ms", 12}};
}

// The closing request names the session note between the first pair of guillemets: the summary is
// appended to it, as the agent is asked to.
void writeSummary(const QString& request)
{
    const qsizetype open = request.indexOf(QChar(0x00AB));
    const qsizetype close = request.indexOf(QChar(0x00BB), open + 1);
    if (open < 0 || close < 0) {
        return;
    }
    const QByteArray path = request.mid(open + 1, close - open - 1).toUtf8();
    logLine("summary: " + path.toStdString());
    if (FILE* file = std::fopen(path.constData(), "a")) {
        std::fputs("\n## Итог\nПоговорили, всё сделано.\n", file);
        std::fclose(file);
    }
}

// The command line's output and error output, and its exit status when it is not 0.
QString runShell(const QString& command)
{
    const std::string line = command.toStdString() + " 2>&1";
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) {
        return QStringLiteral("popen failed");
    }
    QByteArray output;
    char chunk[4096];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof(chunk), pipe)) > 0) {
        output.append(chunk, qsizetype(got));
    }
    const int status = ::pclose(pipe);
    QString text = QString::fromUtf8(output);
    if (status != 0) {
        text += QStringLiteral("exit %1").arg(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
    return text;
}

// Claude Code's own record for a session it does not have (version 2.1, usage fields left out).
int resumeLost(const std::string& id)
{
    const QString missing =
        QStringLiteral("No conversation found with session ID: ") + QString::fromStdString(id);
    QJsonObject out = result(QString::fromStdString(id), {}, true);
    out.insert("duration_ms", 0);
    out.insert("num_turns", 0);
    out.insert("errors", QJsonArray{missing});
    out.insert("startup_failure_reason", "resume_target_not_found");
    say(out);
    std::fputs((missing.toStdString() + "\n").c_str(), stderr);
    return 1;
}

int streamJson(const std::string& mode, const std::string& lostSession)
{
    const QString session = QStringLiteral("session-%1").arg(getpid());
    logLine("pid: " + std::to_string(getpid()));
    if (!lostSession.empty()) {
        return resumeLost(lostSession);
    }
    bool initialised = false;
    std::string line;
    while (std::getline(std::cin, line)) {
        logLine("in: " + line);
        const QJsonObject message = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QString type = message.value("type").toString();
        if (type == "control_request") {
            const QString id = message.value("request_id").toString();
            say({{"type", "control_response"},
                 {"response", QJsonObject{{"subtype", "success"}, {"request_id", id}}}});
            say(result(session, {}, true));
            continue;
        }
        if (type != "user") {
            continue;
        }
        const QString content = message.value("message").toObject().value("content").toString();
        if (!initialised) {
            initialised = true;
            say({{"type", "system"}, {"subtype", "init"}, {"session_id", session}, {"model", "test"}});
        }
        if (content.startsWith(QStringLiteral("[Kestro] Сессия закончена")) && mode != "mute") {
            writeSummary(content);
            say(result(session, "Сохранено", false));
            continue;
        }
        if (mode == "slow" || mode == "mute") {
            say(assistant({QJsonObject{{"type", "text"}, {"text", "работаю"}}}));
            continue;
        }
        if (mode == "crash") {
            say(assistant({QJsonObject{{"type", "text"}, {"text", "**Нашёл** ошибку"}}}));
            return 3;
        }
        if (mode == "shell") {
            say(result(session, runShell(content), false));
            continue;
        }
        say(assistant({QJsonObject{{"type", "text"}, {"text", "Смотрю\nвторая строка"}},
                       QJsonObject{{"type", "tool_use"},
                                   {"id", "t1"},
                                   {"name", "Bash"},
                                   {"input", QJsonObject{{"command", "ls"}}}}}));
        const QJsonObject answer = result(session, "**Ответ**: " + content, false);
        if (mode == "partial") {
            sayInPieces(answer);
        } else {
            say(answer);
        }
    }
    return 0;
}

QJsonObject rpcResult(const QJsonValue& id, const QJsonObject& result)
{
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", result}};
}

QJsonObject rpcUpdate(const QString& session, const QJsonObject& update)
{
    return {{"jsonrpc", "2.0"},
            {"method", "session/update"},
            {"params", QJsonObject{{"sessionId", session}, {"update", update}}}};
}

QJsonObject chunk(const QString& text)
{
    return QJsonObject{{"sessionUpdate", "agent_message_chunk"},
                       {"content", QJsonObject{{"type", "text"}, {"text", text}}}};
}

// The Agent Client Protocol over standard input and output, as KESTRO_TEST_AGENT_MODE says:
//   echo        two text chunks, a tool call, "**Ответ**: <prompt>" and the end of the turn
//   permission  asks to run the prompt's text as a command and says what it was told, then ends
//   permission-stop  as permission, but a refused command ends the turn "cancelled", unanswered
//   slow        a text chunk, then nothing until session/cancel, which ends the turn "cancelled"
//   steps       25 tool calls, then nothing until session/cancel, which ends the turn "cancelled"
//   crash       a text chunk, then exits with 3 and "rate limit reached" on its error output
//   load-lost   session/load fails; session/new works
//   no-session  session/new and session/load fail
// In every mode but slow a closing request is answered as in the stream-JSON conversation.
int acp(const std::string& mode)
{
    const QString session = QStringLiteral("grok-%1").arg(getpid());
    logLine("pid: " + std::to_string(getpid()));
    QJsonValue promptID;
    std::string line;
    while (std::getline(std::cin, line)) {
        logLine("in: " + line);
        const QJsonObject message = QJsonDocument::fromJson(QByteArray::fromStdString(line)).object();
        const QString method = message.value("method").toString();
        const QJsonValue id = message.value("id");
        const QJsonObject params = message.value("params").toObject();
        if (method == "initialize") {
            say(rpcResult(id, {{"protocolVersion", 1}}));
        } else if (method == "session/new" || method == "session/load") {
            if (mode == "no-session" || (mode == "load-lost" && method == "session/load")) {
                say({{"jsonrpc", "2.0"},
                     {"id", id},
                     {"error", QJsonObject{{"code", -32000}, {"message", "no session"}}}});
            } else if (method == "session/load") {
                // As the real agent answers: the loaded session's id is the one asked for, and the
                // answer names none (its modes and options only).
                say(rpcResult(id, {{"modes", QJsonValue::Null}}));
            } else {
                say(rpcResult(id, {{"sessionId", session}}));
            }
        } else if (method == "session/cancel") {
            say(rpcResult(promptID, {{"stopReason", "cancelled"}}));
        } else if (method == "session/prompt") {
            promptID = id;
            const QString text = params.value("prompt").toArray().at(0).toObject().value("text").toString();
            const QString current = params.value("sessionId").toString();
            say({{"jsonrpc", "2.0"}, {"id", 99}, {"method", "_x.ai/hello"}});
            if (text.startsWith(QStringLiteral("[Kestro] Сессия закончена")) && mode != "slow") {
                writeSummary(text);
                say(rpcUpdate(current, chunk("Сохранено")));
                say(rpcResult(id, {{"stopReason", "end_turn"}}));
                continue;
            }
            if (mode == "slow") {
                say(rpcUpdate(current, chunk("работаю")));
                continue;
            }
            if (mode == "steps") {
                for (int step = 1; step <= 25; ++step) {
                    say(rpcUpdate(current, QJsonObject{{"sessionUpdate", "tool_call"},
                                                       {"title", QStringLiteral("шаг %1").arg(step)}}));
                }
                continue;
            }
            if (mode == "crash") {
                say(rpcUpdate(current, chunk("начал")));
                std::fputs("error: rate limit reached\n", stderr);
                return 3;
            }
            if (mode == "permission" || mode == "permission-stop") {
                say({{"jsonrpc", "2.0"},
                     {"id", "perm-1"},
                     {"method", "session/request_permission"},
                     {"params",
                      QJsonObject{{"sessionId", current},
                                  {"toolCall", QJsonObject{{"kind", "execute"},
                                                           {"rawInput", QJsonObject{{"command", text}}}}},
                                  {"options",
                                   QJsonArray{QJsonObject{{"kind", "allow_once"}, {"optionId", "yes"}},
                                              QJsonObject{{"kind", "reject_once"}, {"optionId", "no"}}}}}}});
                continue;
            }
            say(rpcUpdate(current, chunk("Смотрю ")));
            say(rpcUpdate(current, chunk("файлы")));
            say(rpcUpdate(current, QJsonObject{{"sessionUpdate", "tool_call"},
                                               {"title", "ls"},
                                               {"rawInput", QJsonObject{{"command", "ls"}}}}));
            say(rpcUpdate(current, chunk("**Ответ**: " + text)));
            say(rpcResult(id, {{"stopReason", "end_turn"}}));
        } else if (!id.isUndefined() && method.isEmpty()) {
            // The client's answer to the permission request.
            const QString option =
                message.value("result").toObject().value("outcome").toObject().value("optionId").toString();
            if (option != "yes" && mode == "permission-stop") {
                say(rpcResult(promptID, {{"stopReason", "cancelled"}}));
                continue;
            }
            say(rpcUpdate(session, chunk(option == "yes" ? "разрешили" : "запретили")));
            say(rpcResult(promptID, {{"stopReason", "end_turn"}}));
        }
    }
    return 0;
}

std::string argumentAfter(int argc, char** argv, const char* name)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], name) == 0) {
            return argv[i + 1];
        }
    }
    return {};
}

// One run of the one-prompt mode: the prompt comes from its file, the stream goes out as
// stream-JSON lines and the run ends with the process, as KESTRO_TEST_AGENT_MODE says:
//   echo      init, a text, a tool use and a result "**Ответ**: <prompt>"
//   slow      init and a text "работаю", then nothing until a signal ends it
//   crash     init and a text "**Нашёл** ошибку", then exits with 3 before any result
//   deny      an error result, and "permission required" for the prompt's first word in backticks
//             on the error output; exits with 1
//   deny-once as deny, except for a prompt that begins "[Kestro]", which it answers as echo
//   max-turns an error result of the subtype "error_max_turns"
//   login     exits with 1 before anything, "not authenticated" on its error output
//   mute      as slow, and the closing request goes unanswered too
// In every other mode the closing request is answered as in the stream-JSON conversation. It logs
// "prompt: <text>" and the permissions of the prompt and rules files ("files: 600 600").
int oneRun(const std::string& mode, int argc, char** argv)
{
    const std::string promptFile = argumentAfter(argc, argv, "--prompt-file");
    const std::string rulesFile = argumentAfter(argc, argv, "--agent-profile");
    const std::string resume = argumentAfter(argc, argv, "--resume");
    logLine("pid: " + std::to_string(getpid()));
    QFile file(QString::fromStdString(promptFile));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fputs("error: no prompt file\n", stderr);
        return 2;
    }
    const QString prompt = QString::fromUtf8(file.readAll());
    const auto permissions = [](const std::string& path) {
        struct stat info
        {};
        return ::stat(path.c_str(), &info) == 0 ? QString::number(info.st_mode & 0777, 8).toStdString() : "-";
    };
    logLine("prompt: " + prompt.toStdString());
    logLine("files: " + permissions(promptFile) + " " + permissions(rulesFile));
    if (mode == "login") {
        std::fputs("Error: not authenticated — run grok login\n", stderr);
        return 1;
    }
    const QString session =
        resume.empty() ? QStringLiteral("grok-cli-%1").arg(getpid()) : QString::fromStdString(resume);
    say({{"type", "system"}, {"subtype", "init"}, {"session_id", session}});
    const bool closing = prompt.startsWith(QStringLiteral("[Kestro] Сессия закончена"));
    if (closing && mode != "mute") {
        writeSummary(prompt);
        say(result(session, "Сохранено", false));
        return 0;
    }
    if (mode == "slow" || mode == "mute") {
        say(assistant({QJsonObject{{"type", "text"}, {"text", "работаю"}}}));
        for (;;) {
            pause();
        }
    }
    if (mode == "crash") {
        say(assistant({QJsonObject{{"type", "text"}, {"text", "**Нашёл** ошибку"}}}));
        return 3;
    }
    if (mode == "deny" || (mode == "deny-once" && !prompt.startsWith(QStringLiteral("[Kestro]")))) {
        say(result(session, {}, true));
        const std::string command = prompt.section(QLatin1Char(' '), 0, 0).toStdString();
        std::fprintf(stderr, "error: permission required to run `%s`\n", command.c_str());
        return 1;
    }
    if (mode == "max-turns") {
        QJsonObject out = result(session, {}, true);
        out.insert("subtype", "error_max_turns");
        say(out);
        return 0;
    }
    say(assistant({QJsonObject{{"type", "text"}, {"text", "Смотрю\nвторая строка"}},
                   QJsonObject{{"type", "tool_use"},
                               {"id", "t1"},
                               {"name", "Bash"},
                               {"input", QJsonObject{{"command", "ls"}}}}}));
    say(result(session, "**Ответ**: " + prompt, false));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        line += (i > 1 ? " " : "") + std::string(argv[i]);
    }
    logLine(line);
    bool streaming = false;
    bool resuming = false;
    for (int i = 1; i + 1 < argc; ++i) {
        streaming = streaming || (std::strcmp(argv[i], "--input-format") == 0 &&
                                  std::strcmp(argv[i + 1], "stream-json") == 0);
        resuming = resuming || std::strcmp(argv[i], "--resume") == 0;
    }
    if (argumentAfter(argc, argv, "--output-format") == "streaming-messages-json") {
        const char* mode = std::getenv("KESTRO_TEST_AGENT_MODE");
        return oneRun(mode ? mode : "echo", argc, argv);
    }
    if (argc > 1 && std::strcmp(argv[argc - 1], "stdio") == 0) {
        const char* mode = std::getenv("KESTRO_TEST_AGENT_MODE");
        return acp(mode ? mode : "echo");
    }
    if (streaming) {
        const char* mode = std::getenv("KESTRO_TEST_AGENT_MODE");
        const char* resume = std::getenv("KESTRO_TEST_AGENT_RESUME");
        const bool lost = resuming && resume && std::strcmp(resume, "lost") == 0;
        return streamJson(mode ? mode : "echo", lost ? argumentAfter(argc, argv, "--resume") : std::string());
    }
    if (line != "auth status --json") {
        return 2;
    }
    const char* status = std::getenv("KESTRO_TEST_AGENT_STATUS");
    const std::string mode = status ? status : "signed-in";
    if (mode == "signed-in") {
        std::puts(
            "{\n  \"loggedIn\": true,\n  \"authMethod\": \"api_key\",\n  \"apiProvider\": \"firstParty\",\n"
            "  \"loginExpiresAt\": null,\n  \"apiKeySource\": \"ANTHROPIC_API_KEY\"\n}");
    } else if (mode == "signed-out") {
        std::puts(
            "{\n  \"loggedIn\": false,\n  \"authMethod\": \"none\",\n  \"apiProvider\": \"firstParty\",\n"
            "  \"loginExpiresAt\": null,\n  \"consoleProfileSignInOffered\": true\n}");
        return 1;
    } else if (mode == "zero-out") {
        std::puts("{\"loggedIn\": false}");
    } else if (mode == "empty") {
        std::puts("{}");
    } else if (mode == "garbage") {
        std::puts("Not signed in. Run login.");
    } else if (mode == "failing") {
        std::puts("Error: could not read the configuration");
        return 1;
    } else if (mode == "no-interpreter") {
        std::fputs("/usr/bin/env: 'node': No such file or directory\n", stderr);
        return 127;
    } else if (mode == "no-command") {
        std::fputs("error: unknown option '--json'\n", stderr);
        return 1;
    } else if (mode == "hang") {
        for (;;) {
            pause();
        }
    }
    return 0;
}
