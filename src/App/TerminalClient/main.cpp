// kestro-terminal <command>[@task] [project] [text ...]
//
// Sends one request to the running application's terminal tool socket and prints the reply (an
// event prints nothing, below). The socket is $KESTRO_TERMINAL_SOCK, else "kestro-terminal.sock"
// in the application's private temporary folder. $KESTRO_TASK (a decimal number) is sent after
// "@" with the command. The command "event" sends the hook's JSON document as the text: the last
// argument when it is a JSON object (the way Codex's notify passes it), else its standard input
// (at most 64000 bytes). After "event <agent> --then <program> <arguments>" it then runs that
// program with those arguments (and the document), the notify program the user had before. An
// event names the agent's process tree: after the agent's name goes this program's parent, the
// agent (or the shell it ran the hook in), unless a process id is given. Every other command sends
// the words after the project, joined by single blanks.
//
// The socket is used only in a folder of the user's own that nobody else may write to, only when
// it is the user's own socket, and only when the program listening on it runs as the user: in a
// shared temporary folder another user could make the folder first, or swap one in while the client
// looks, read every hook document and answer in the application's place. The folder is opened once
// and checked, and the connection goes through that open folder, so what was checked is what is
// used; no folder or no socket means the application is not running, and nothing is connected to.
// The whole exchange has one time limit (a hook never holds its agent for long, and a peer that
// answers a byte at a time does not stretch it).
//
// An event prints nothing: what a hook prints on its standard output goes to the agent's model for
// some events (a prompt's or a session's start), and its exit status 2 stops the agent's prompt or
// turn, so a failed event exits 1 ("not done", which the agents go on after) with the reason on the
// standard error. Every other command prints the application's reply.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kInputLimit = 64000;
// How long a hook's event may wait for the application, and any other request: "wait" itself
// waits up to a minute on the application's side.
constexpr std::chrono::seconds kEventTime{10};
constexpr std::chrono::seconds kRequestTime{180};
// The exit status of a request that failed: a hook's is never 2, which the agents read as "stop".
constexpr int kEventFailed = 1;
constexpr int kRequestFailed = 2;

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

// A descriptor closed when it goes out of scope.
class Descriptor
{
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(-1); }
    void reset(int fd)
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = fd;
    }
    int get() const { return m_fd; }

private:
    int m_fd = -1;
};

// The socket's folder, opened and checked, and the socket's name in it.
struct Place
{
    Descriptor folder;
    std::string name;
    bool missing = false; // no folder or no socket: the application is not running
    std::string problem;  // why the socket is not used; empty when it may be
};

// Opens the folder without following a link in its place and checks what was opened: a real
// folder of this user's that nobody else may write to, as the application makes it, holding this
// user's socket.
void openPlace(const std::string& path, Place& place)
{
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    place.name = slash == std::string::npos ? path : path.substr(slash + 1);
    place.folder.reset(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (place.folder.get() < 0) {
        place.missing = errno == ENOENT;
        place.problem = place.missing ? "нет папки " + folder : "папка " + folder + " — не папка или ссылка";
        return;
    }
    struct stat info
    {};
    if (::fstat(place.folder.get(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        (info.st_mode & 022) != 0) {
        place.problem = "папка " + folder + " не своя или открыта другим для записи";
        return;
    }
    if (place.name.empty() ||
        ::fstatat(place.folder.get(), place.name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        place.missing = true;
        place.problem = "нет сокета " + path;
        return;
    }
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
        place.problem = path + " — не свой сокет";
    }
}

// Milliseconds left until the deadline, at least 0.
int remaining(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? int(left) : 0;
}

// Connects to the socket by its name inside the opened folder, whatever the path names meanwhile;
// the working folder is given back afterwards (a program run after the event starts in it).
// A listener whose queue is full is waited for at most until the deadline.
bool connectIn(const Place& place, int fd, Clock::time_point deadline)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (place.name.size() >= sizeof(address.sun_path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, place.name.data(), place.name.size());
    // A zero time limit would mean none.
    const int left = std::max(remaining(deadline), 1);
    const timeval limit{left / 1000, (left % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    const Descriptor here(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (here.get() < 0 || ::fchdir(place.folder.get()) != 0) {
        return false;
    }
    const bool connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    const int error = errno;
    if (::fchdir(here.get()) != 0) {
        return false;
    }
    errno = error;
    return connected;
}

// The user the listening program runs as, when the system says.
bool peerIsOwn(int fd, std::string& problem)
{
    ucred peer{};
    socklen_t size = sizeof(peer);
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        problem = std::string("не узнать, чей сокет: ") + std::strerror(errno);
        return false;
    }
    if (peer.uid != ::geteuid()) {
        problem = "сокет слушает другой пользователь (uid " + std::to_string(peer.uid) + ")";
        return false;
    }
    return true;
}

// Waits until the socket is ready for `events` or the deadline passes; false at the deadline.
bool ready(int fd, short events, Clock::time_point deadline)
{
    for (;;) {
        pollfd entry{fd, events, 0};
        const int got = ::poll(&entry, 1, remaining(deadline));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got == 0) {
            errno = ETIMEDOUT;
        }
        return got > 0;
    }
}

bool sendAll(int fd, const std::string& bytes, Clock::time_point deadline)
{
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        if (!ready(fd, POLLOUT, deadline)) {
            return false;
        }
        const ssize_t done =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (done < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (done <= 0) {
            return false;
        }
        sent += std::size_t(done);
    }
    return true;
}

// Reads to the end; false when the deadline passes first (errno ETIMEDOUT) or the read fails.
bool receiveAll(int fd, std::string& reply, Clock::time_point deadline)
{
    char chunk[4096];
    for (;;) {
        if (!ready(fd, POLLIN, deadline)) {
            return false;
        }
        const ssize_t got = ::recv(fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (got < 0) {
            return false;
        }
        if (got == 0) {
            return true;
        }
        reply.append(chunk, std::size_t(got));
    }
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
    const int failed = made.event ? kEventFailed : kRequestFailed;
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
    const Clock::time_point deadline = Clock::now() + (made.event ? kEventTime : kRequestTime);
    const std::string path = socketPath();
    Place place;
    openPlace(path, place);
    if (place.missing) {
        std::fprintf(stderr, "kestro-terminal: Kestro не запущен (%s)\n", place.problem.c_str());
        return finish(failed);
    }
    if (!place.problem.empty()) {
        std::fprintf(stderr, "kestro-terminal: сокет не используется: %s\n", place.problem.c_str());
        return finish(failed);
    }
    const Descriptor socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (socket.get() < 0 || !connectIn(place, socket.get(), deadline)) {
        std::fprintf(stderr, "kestro-terminal: Kestro не отвечает (%s): %s\n", path.c_str(),
                     std::strerror(errno));
        return finish(failed);
    }
    if (std::string problem; !peerIsOwn(socket.get(), problem)) {
        std::fprintf(stderr, "kestro-terminal: сокет не используется: %s\n", problem.c_str());
        return finish(failed);
    }
    std::string reply;
    if (!sendAll(socket.get(), made.bytes, deadline)) {
        std::fprintf(stderr, "kestro-terminal: запрос не отправлен: %s\n", std::strerror(errno));
        return finish(failed);
    }
    ::shutdown(socket.get(), SHUT_WR);
    if (!receiveAll(socket.get(), reply, deadline)) {
        std::fputs(errno == ETIMEDOUT ? "kestro-terminal: Kestro не ответил вовремя\n"
                                      : "kestro-terminal: ответ не получен\n",
                   stderr);
        return finish(failed);
    }
    if (reply.empty()) {
        std::fputs("kestro-terminal: Kestro закрыл соединение без ответа\n", stderr);
        return finish(failed);
    }
    if (!made.event) {
        std::fwrite(reply.data(), 1, reply.size(), stdout);
    }
    return finish(0);
}
