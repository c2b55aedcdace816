#pragma once

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The agents' two desktop tools, answered through the terminal tool's "screen" and "paste": a short
// Russian glance at the front window (application, window title, the focused input field and what
// it holds, the texts the window shows) and a paste of a text into the focused field without
// pressing Enter, reported in one sentence. Both work over the front application as the desktop's
// accessibility tree shows it; the readers and the paste itself are handed in.
namespace KesDesktop {

inline constexpr int glanceNodes = 700;
inline constexpr int glanceChars = 1800;
inline constexpr std::chrono::milliseconds glanceBudget{1200};

// One object of the front application's accessibility tree. Reads that fail are absent.
class Element
{
public:
    virtual ~Element() = default;
    // The role in the toolkit's English wording ("text", "entry", "push button", "label", ...).
    virtual QString role() const = 0;
    virtual std::optional<QString> name() const = 0;
    virtual std::optional<QString> description() const = 0;
    virtual std::optional<QString> value() const = 0;
    virtual std::optional<QString> placeholder() const = 0;
    virtual bool isEditable() const = 0;
    virtual QList<std::shared_ptr<Element>> children() const = 0;
};

// The application in front as the tools see it; none when it is this application itself.
struct FrontApp
{
    std::optional<QString> name;
    // False when the accessibility bus is off: only the application is known then.
    bool treeAvailable = false;
    std::shared_ptr<Element> window;
    std::shared_ptr<Element> focused;
};

// The texts the window shows: a breadth-first walk of at most glanceNodes objects within the
// budget, each text once, at least 2 and at most 160 characters, joined with " · " and cut to
// glanceChars. `now` is the clock the budget is measured on.
QString visibleTexts(
    const Element& window,
    const std::function<std::chrono::steady_clock::time_point()>& now = std::chrono::steady_clock::now);
// The name of the focused object when it is an input field, cut to 60 characters.
std::optional<QString> focusedField(const FrontApp& app);
QString glance(const std::optional<FrontApp>& app);

// Hands the text to the front application (brought forward, through the clipboard, Enter not
// pressed, the user's clipboard put back).
using Sender = std::function<QCoro::Task<void>(QString text)>;
QCoro::Task<QString> paste(QString text, std::optional<FrontApp> app, Sender send);

} // namespace KesDesktop
