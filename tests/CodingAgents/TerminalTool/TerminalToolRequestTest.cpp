/*
 * Feeds wire texts to the request parser and compares each result with a request built by hand,
 * then does the same for the number reader. In the wire format the first line holds the command
 * and an optional task number after an at sign, the second the project, and the rest the text up
 * to a closing END. Both tests are tables walked by one loop, so a new rule needs only a new row.
 */
#include "Services/CodingAgents/TerminalTool/TerminalToolRequest.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase
{
    const char* name;
    QString wire;
    // Empty means the whole input is refused; a request that merely lacks a project or task still
    // has a value here.
    std::optional<TerminalToolRequest> expected;
};

// Fills the fields as given, without the parser's trimming or lowering, so "list " keeps its
// blank.
TerminalToolRequest request(const char* command, std::optional<QString> project = {}, QString text = {},
                            std::optional<int> task = {})
{
    return TerminalToolRequest{QString::fromUtf8(command), std::move(project), std::move(text), task};
}

TEST(TerminalToolRequest, ParsesTheWireFormat)
{
    const QList<ParseCase> cases = {
        {"empty", QString(), std::nullopt},
        {"only blank lines and END", QStringLiteral("\n\nEND\n\nEND\n"), std::nullopt},
        {"blank first line", QStringLiteral("  \t\nproj\n"), std::nullopt},
        {"only at signs", QStringLiteral("@@@\nproj\n"), std::nullopt},
        {"a bare word", QStringLiteral("list"), request("list")},
        {"capitals are lowered", QStringLiteral("LiSt\nProj\nEND\n"),
         request("list", QStringLiteral("Proj"))},
        {"task number", QStringLiteral("send@7\napi\nhello\nEND\n"),
         request("send", QStringLiteral("api"), QStringLiteral("hello"), 7)},
        {"signed task number", QStringLiteral("send@-3\napi\n"),
         request("send", QStringLiteral("api"), {}, -3)},
        {"letters after at", QStringLiteral("send@x7\napi\n"), request("send", QStringLiteral("api"))},
        {"at at the end", QStringLiteral("send@\napi\n"), request("send", QStringLiteral("api"))},
        {"leading at signs dropped", QStringLiteral("@@send@2\napi\n"),
         request("send", QStringLiteral("api"), {}, 2)},
        {"blank before at stays in the word", QStringLiteral("list @2\n"), request("list ", {}, {}, 2)},
        {"project trimmed of blanks, empty is none", QStringLiteral("last\n \u00a0\t\n"), request("last")},
        {"project trimmed", QStringLiteral("last\n\u2003 my api\t\n"),
         request("last", QStringLiteral("my api"))},
        {"text joined and trimmed", QStringLiteral("send\np\n  one\n\ntwo  \n\nEND\n\n"),
         request("send", QStringLiteral("p"), QStringLiteral("one\n\ntwo"))},
        {"END inside the text stays", QStringLiteral("send\np\na\nEND\nb\nEND\n"),
         request("send", QStringLiteral("p"), QStringLiteral("a\nEND\nb"))},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // EXPECT lets the later rows run after a mismatch, and the trace above tells which row
        // failed.
        EXPECT_EQ(TerminalToolRequest::parse(c.wire), c.expected);
    }
}

TEST(TerminalToolRequest, ReadsDecimalsOnly)
{
    // An empty value means refused, which differs from zero: "3 s" is not read as 3, and
    // 99999999999 is beyond a 32-bit int's 2147483647.
    const QList<std::pair<QString, std::optional<int>>> cases = {
        {QStringLiteral("42"), 42}, {QStringLiteral("+5"), 5},    {QStringLiteral("-12"), -12},
        {QStringLiteral(""), {}},   {QStringLiteral("-"), {}},    {QStringLiteral("3 s"), {}},
        {QStringLiteral(" 3"), {}}, {QStringLiteral("0x10"), {}}, {QStringLiteral("99999999999"), {}},
        {QStringLiteral("٣"), {}},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(TerminalToolRequest::decimal(text), value) << text.toStdString();
    }
}

} // namespace
