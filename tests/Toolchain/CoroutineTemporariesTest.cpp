#include <QCoroTask>

#include "Core/Base/PauseFor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

// Temporaries built inside a co_await expression must be destroyed exactly once. GCC 12 destroys
// an aggregate built in place there (a braced argument, a closure with a captured object) a second
// time when the statement ends; the application's coroutines rely on a compiler that does not.
namespace {

constexpr auto kText = "a text longer than any short-string buffer";

// Every object ever constructed, by identity, with how often it was destroyed.
std::map<int, int> destructions;

struct Counted
{
    explicit Counted(const char* value) : text(value), id(born()) {}
    Counted(const Counted& other) : text(other.text), id(born()) {}
    Counted(Counted&& other) noexcept : text(std::move(other.text)), id(born()) {}
    Counted& operator=(const Counted&) = delete;
    Counted& operator=(Counted&&) = delete;
    ~Counted() { ++destructions[id]; }

    static int born()
    {
        const int id = int(destructions.size());
        destructions[id] = 0;
        return id;
    }

    std::string text;
    int id;
};

struct Pair
{
    Counted first;
    Counted second;
};

QCoro::Task<std::size_t> lengthOf(Pair pair)
{
    co_await pauseFor(std::chrono::milliseconds(0));
    co_return pair.first.text.size() + pair.second.text.size();
}

QCoro::Task<std::size_t> lengthFrom(std::function<std::size_t()> measure)
{
    co_await pauseFor(std::chrono::milliseconds(0));
    co_return measure();
}

QCoro::Task<std::size_t> bracedArgument(const char* text)
{
    co_return co_await lengthOf({Counted(text), Counted(text)});
}

QCoro::Task<std::size_t> namedTypeArgument(const char* text)
{
    co_return co_await lengthOf(Pair{Counted(text), Counted(text)});
}

QCoro::Task<std::size_t> closureArgument(const char* text)
{
    co_return co_await lengthFrom([counted = Counted(text)] { return 2 * counted.text.size(); });
}

} // namespace

TEST(CoroutineTemporariesTest, EveryObjectBuiltInACoAwaitExpressionIsDestroyedOnce)
{
    const std::vector<std::pair<const char*, std::function<QCoro::Task<std::size_t>(const char*)>>> cases = {
        {"braced aggregate argument", bracedArgument},
        {"aggregate argument of a named type", namedTypeArgument},
        {"closure with a captured object", closureArgument},
    };
    for (const auto& [name, outer] : cases) {
        destructions.clear();
        EXPECT_EQ(QCoro::waitFor(outer(kText)), 2 * std::string(kText).size()) << name;
        EXPECT_FALSE(destructions.empty()) << name;
        for (const auto& [id, count] : destructions) {
            EXPECT_EQ(count, 1) << name << ": object " << id;
        }
    }
}
