// kestro-terminal <command>[@task] [project] [text ...]
//
// Sends one request to the running application's terminal tool socket and prints the reply.
// The socket is $KESTRO_TERMINAL_SOCK, else "kestro-terminal.sock" in the application's private
// temporary folder. $KESTRO_TASK (a decimal number) is sent after "@" with the command. The
// command "event" sends the hook's JSON document as the text: the last argument when it is a JSON
// object (the way Codex's notify passes it), else its standard input (at most 64000 bytes). After
// "event <agent> --then <program> <arguments>" it then runs that program with those arguments
// (and the document), the notify program the user had before. An event names the agent's process
// tree: after the agent's name goes this program's parent, the agent (or the shell it ran the hook
// in), unless a process id is given. Every other command sends the words after the project, joined
// by single blanks.
//
// The socket is used only in a folder of the user's own that nobody else may write to, and only when
// it is the user's own socket: in a shared temporary folder another user could make the folder
// first, read every hook document and answer in the application's place. A request that gets no
// answer in time is given up (a hook never holds its agent for long).

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t kInputLimit = 64000;
// How long a hook's event may wait for the application, and any other request: "wait" itself
// waits up to a minute on the application's side.
constexpr int kEventSeconds = 10;
constexpr int kRequestSeconds = 180;

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string socketPath()
{
    if (std::string path = environment("KESTRO_TERMINAL_SOCK"); !path.empty()) {
        return path;
    }
    if (std::string runtime = environment("XDG_RUNTIME_DIR"); !runtime.empty()) {
        return runtime + "/kestro/kestro-terminal.sock";
    }
    std::string temporary = environment("TMPDIR");
    if (temporary.empty()) {
        temporary = "/tmp";
    }
    return temporary + "/kestro-" + std::to_string(::getuid()) + "/kestro-terminal.sock";
}

// Why the socket must not be used, or empty when it is private: the folder a real folder (not a
// link) of this user's that nobody else may write to, as the application makes it, the socket
// this user's socket.
std::string unsafeSocket(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    struct stat info
    {};
    // Nothing there yet: the application is not running, which the connection then says.
    if (::lstat(folder.c_str(), &info) != 0) {
        return {};
    }
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 022) != 0) {
        return "папка " + folder + " не своя или открыта другим для записи";
    }
    if (::lstat(path.c_str(), &info) != 0) {
        return {};
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
        return path + " — не свой сокет";
    }
    return {};
}

void limitWaits(int fd, int seconds)
{
    const timeval limit{seconds, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
}

bool isDecimal(const std::string& text)
{
    if (text.empty() || text.size() > 9) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

std::string readInput()
{
    std::string input;
    char chunk[4096];
    while (input.size() < kInputLimit) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        input.append(chunk, std::size_t(got));
    }
    if (input.size() > kInputLimit) {
        input.resize(kInputLimit);
    }
    return input;
}

// One line: line feeds inside an argument would shift the request's lines.
std::string oneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r') {
            c = ' ';
        }
    }
    return text;
}

struct Request
{
    bool event = false;
    std::string bytes;
    std::vector<char*> then; // the program to run afterwards and its arguments, null-terminated
};

Request request(int argc, char** argv)
{
    Request made;
    std::string command = oneLine(argv[1]);
    const std::string task = environment("KESTRO_TASK");
    if (command.find('@') == std::string::npos && isDecimal(task)) {
        command += "@" + task;
    }
    const bool event = command.rfind("event", 0) == 0;
    made.event = event;
    std::string project;
    std::string text;
    if (event) {
        int end = argc;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--then") == 0) {
                made.then.assign(argv + i + 1, argv + argc);
                end = i;
                break;
            }
        }
        const bool documentArgument = argc > 3 && argv[argc - 1][0] == '{';
        if (documentArgument && end == argc) {
            end = argc - 1;
        }
        for (int i = 2; i < end; ++i) {
            project += (i > 2 ? " " : "") + oneLine(argv[i]);
        }
        if (end == 3 && !project.empty() && project.find(' ') == std::string::npos) {
            project += " " + std::to_string(::getppid());
        }
        text = documentArgument ? std::string(argv[argc - 1]) : readInput();
    } else {
        project = argc > 2 ? oneLine(argv[2]) : std::string();
        for (int i = 3; i < argc; ++i) {
            text += (i > 3 ? " " : "") + std::string(argv[i]);
        }
    }
    made.bytes = command + "\n" + project + "\n" + text + "\nEND\n";
    if (!made.then.empty()) {
        made.then.push_back(nullptr);
    }
    return made;
}

bool sendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t done = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        sent += std::size_t(done);
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("kestro-terminal list | send <проект> <текст> | last <проект> | wait <проект> [секунд] | "
                   "watch <проект> | unwatch <проект> | paste \"<текст>\" | screen | task ...\n",
                   stderr);
        return 64;
    }
    Request made = request(argc, argv);
    // The user's own notify program runs whether or not Kestro answered.
    const auto finish = [&made](int code) {
        if (made.then.empty() || !made.then.front()) {
            return code;
        }
        std::fflush(stdout);
        ::execvp(made.then.front(), made.then.data());
        std::fprintf(stderr, "kestro-terminal: не запустился %s: %s\n", made.then.front(),
                     std::strerror(errno));
        return 127;
    };
    const std::string path = socketPath();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        std::fprintf(stderr, "kestro-terminal: слишком длинный путь сокета: %s\n", path.c_str());
        return finish(2);
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    if (const std::string why = unsafeSocket(path); !why.empty()) {
        std::fprintf(stderr, "kestro-terminal: сокет не используется: %s\n", why.c_str());
        return finish(2);
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0) {
        limitWaits(fd, made.event ? kEventSeconds : kRequestSeconds);
    }
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        std::fprintf(stderr, "kestro-terminal: Kestro не отвечает (%s): %s\n", path.c_str(),
                     std::strerror(errno));
        return finish(2);
    }
    if (!sendAll(fd, made.bytes)) {
        std::fprintf(stderr, "kestro-terminal: запрос не отправлен: %s\n", std::strerror(errno));
        return finish(2);
    }
    ::shutdown(fd, SHUT_WR);
    std::string reply;
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), 0);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            std::fputs("kestro-terminal: Kestro не ответил вовремя\n", stderr);
            ::close(fd);
            return finish(2);
        }
        if (got <= 0) {
            break;
        }
        reply.append(chunk, std::size_t(got));
    }
    ::close(fd);
    if (reply.empty()) {
        std::fputs("kestro-terminal: Kestro закрыл соединение без ответа\n", stderr);
        return finish(2);
    }
    std::fwrite(reply.data(), 1, reply.size(), stdout);
    return finish(0);
}
