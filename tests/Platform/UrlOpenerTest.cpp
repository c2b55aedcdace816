#include "Platform/Fake/FakeUrlOpener.h"
#include "Platform/Linux/DesktopUrlOpener.h"

#include "UrlHandlerRecorder.h"

#include <QDesktopServices>

#include <gtest/gtest.h>

namespace {

// Exposes the rule every opener applies before launching anything.
class RuleProbe : public FakeUrlOpener
{
public:
    using UrlOpener::isAllowed;
};

struct RuleCase
{
    const char* url;
    QStringList allowed;
    bool expected;
};

const QStringList kWeb{QStringLiteral("https"), QStringLiteral("http")};

const RuleCase kRuleCases[] = {
    {"https://auth.example.com/login?x=1", kWeb, true},
    {"HTTPS://auth.example.com/", kWeb, true},
    {"https://auth.example.com/", {QStringLiteral("HTTPS")}, true},
    {"kestro://oauth/callback?code=abc", {QStringLiteral("kestro")}, true},
    {"http://auth.example.com/", {QStringLiteral("https")}, false},
    {"file:///etc/passwd", kWeb, false},
    {"javascript:alert(1)", kWeb, false},
    {"auth.example.com/login", kWeb, false},
    {"", kWeb, false},
    {"http://[::1", kWeb, false},
    {"https://auth.example.com/", {}, false},
};

TEST(UrlOpenerTest, OnlyValidUrlsOfAnAllowedSchemePassTheRule)
{
    for (const RuleCase& row : kRuleCases) {
        SCOPED_TRACE(row.url);
        EXPECT_EQ(RuleProbe::isAllowed(QUrl(QString::fromLatin1(row.url)), row.allowed), row.expected);
    }
}

TEST(UrlOpenerTest, FakeOpensWhatTheRuleAllowsAndRecordsItInOrder)
{
    FakeUrlOpener opener;
    const QUrl first(QStringLiteral("https://example.com/a"));
    const QUrl second(QStringLiteral("https://example.com/b"));

    EXPECT_TRUE(opener.open(first, kWeb));
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("file:///etc/passwd")), kWeb));
    EXPECT_TRUE(opener.open(second, kWeb));

    EXPECT_EQ(opener.openedUrls(), (QList<QUrl>{first, second}));
}

TEST(UrlOpenerTest, FakeReportsADesktopThatDeclines)
{
    FakeUrlOpener opener;
    opener.setDesktopAccepts(false);

    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("https://example.com/")), kWeb));
    EXPECT_EQ(opener.openedUrls().size(), 1);
}

class DesktopUrlOpenerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::setUrlHandler(scheme, &m_handler, "handle");
        }
    }

    void TearDown() override
    {
        for (const QString& scheme : m_schemes) {
            QDesktopServices::unsetUrlHandler(scheme);
        }
    }

    const QStringList m_schemes{QStringLiteral("https"), QStringLiteral("file"),
                                QStringLiteral("javascript")};
    UrlHandlerRecorder m_handler;
};

TEST_F(DesktopUrlOpenerTest, RefusedUrlsNeverReachTheDesktop)
{
    DesktopUrlOpener opener;

    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("file:///etc/passwd")), {QStringLiteral("https")}));
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("javascript:alert(1)")), {QStringLiteral("https")}));

    EXPECT_TRUE(m_handler.received.isEmpty());
}

TEST_F(DesktopUrlOpenerTest, AllowedUrlsAreHandedToTheDesktopUnchanged)
{
    DesktopUrlOpener opener;
    const QUrl url(QStringLiteral("https://auth.example.com/login?state=s&code_challenge=c"));

    EXPECT_TRUE(opener.open(url, {QStringLiteral("https")}));

    EXPECT_EQ(m_handler.received, QList<QUrl>{url});
}

} // namespace
