/*
 * Checks the account view model over two stub services: the initials and display name it derives,
 * the account page address it builds from the issuer, and the moment it announces changes. Derived
 * values are read straight from a freshly built model, while announcements arrive only once the
 * event loop has run.
 */
#include "Features/Account/AccountViewModel.h"

#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

std::optional<QString> some(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(AccountViewModelTest, InitialsAndDisplayNameComeFromTheNameThenTheEmail)
{
    struct Case
    {
        std::optional<QString> name;
        std::optional<QString> email;
        QString initials;
        QString displayName;
    };
    // Initials come from the first two words split at spaces, so "  ab   cd  ef " gives AC, while
    // a tab does not split. A blank name falls back to the email before the @, split at dots with
    // empty pieces counted: ".x" gives X, "..x" nothing. The display name keeps a blank name as it
    // is. Empty strings give empty texts; the question mark and the dash stand for missing values.
    // ß is SS in capitals, so "ßeta straße" gives SSS.
    const Case cases[] = {
        {some("  ab   cd  ef "), some("x@y.z"), "AC", "  ab   cd  ef "},
        {some("Анна Петрова"), some("anna@example.com"), "АП", "Анна Петрова"},
        {some("ab\tcd"), std::nullopt, "A", "ab\tcd"},
        {some("   "), some("x.y.z@host"), "XY", "   "},
        {std::nullopt, some("xyz@host"), "X", "xyz@host"},
        {std::nullopt, some(".x@host"), "X", ".x@host"},
        {std::nullopt, some("..x@host"), "", "..x@host"},
        {std::nullopt, some("@host"), "", "@host"},
        {std::nullopt, some("first.last"), "FL", "first.last"},
        {some(""), some(""), "", ""},
        {std::nullopt, std::nullopt, "?", "—"},
        {some("ßeta straße"), std::nullopt, "SSS", "ßeta straße"},
    };
    for (const Case& c : cases) {
        MainWindowPreviewAuthStub auth;
        StatisticsPreviewUsageStub usage;
        auth.setUserName(c.name);
        auth.setUserEmail(c.email);
        AccountViewModel model(auth, usage, QString());
        EXPECT_EQ(model.initials(), c.initials) << c.name.value_or("<none>").toStdString();
        EXPECT_EQ(model.displayName(), c.displayName) << c.name.value_or("<none>").toStdString();
    }
}

TEST(AccountViewModelTest, TheAccountPageDropsTheProtocolPath)
{
    // The protocol part is removed wherever it occurs, twice in the second case, and /account/ is
    // put at the end. An empty issuer still gives a valid, relative address.
    const std::pair<const char*, const char*> cases[] = {
        {"https://id.example.com/realms/kestro/protocol/openid-connect",
         "https://id.example.com/realms/kestro/account/"},
        {"https://id.example.com/protocol/openid-connect/x/protocol/openid-connect",
         "https://id.example.com/x/account/"},
        {"https://id.example.com/realms/kestro", "https://id.example.com/realms/kestro/account/"},
        {"", "/account/"},
    };
    for (const auto& [issuer, expected] : cases) {
        const auto url = AccountViewModel::accountConsoleURL(QString::fromLatin1(issuer));
        ASSERT_TRUE(url.has_value()) << issuer;
        EXPECT_EQ(url->toString(), QString::fromLatin1(expected));
    }
}

TEST(AccountViewModelTest, ChangesOfEitherServiceAreAnnouncedLater)
{
    MainWindowPreviewAuthStub auth;
    StatisticsPreviewUsageStub usage;
    AccountViewModel model(auth, usage, QString());
    QSignalSpy changes(&model, &AccountViewModel::changed);

    auth.setUserName(some("Борис"));
    usage.setUsage(std::nullopt);
    EXPECT_EQ(changes.count(), 0) << "never from inside the service's own announcement";
    QCoreApplication::processEvents();
    // Two changes give two signals: they are delayed but not merged into one.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model.userName(), some("Борис"));
}
