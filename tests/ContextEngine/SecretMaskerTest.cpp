#include "Services/ContextEngine/SecretMasker.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <random>

namespace {

const QString kMasked = SecretMasker::kMask.toString();

struct Case
{
    const char* name;
    QString input;
    QString expected;
};

class SecretMaskerTest : public ::testing::TestWithParam<Case>
{};

TEST_P(SecretMaskerTest, MasksWhatTheRulesMatchAndNothingElse)
{
    EXPECT_EQ(SecretMasker::mask(GetParam().input).toStdString(), GetParam().expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SecretMaskerTest,
    ::testing::Values(
        Case{"RussianPasswordLabel", QStringLiteral("Пароль: hunter2"), QStringLiteral("Пароль: ") + kMasked},
        Case{"RussianPluralIsAWordOfTheStem", QStringLiteral("пароли=abc"),
             QStringLiteral("пароли=") + kMasked},
        Case{"RussianCaseInsensitive", QStringLiteral("ТОКЕН — abc123"),
             QStringLiteral("ТОКЕН — ") + kMasked},
        Case{"RussianKeyWord", QStringLiteral("ключи: xyz"), QStringLiteral("ключи: ") + kMasked},
        Case{"RussianPin", QStringLiteral("пин-1234 и пин 5678"),
             QStringLiteral("пин-") + kMasked + QStringLiteral(" и пин 5678")},
        Case{"UpperTokenMasksFirstWordOnly", QStringLiteral("TOKEN= alpha beta"),
             QStringLiteral("TOKEN= ") + kMasked + QStringLiteral(" beta")},
        Case{"ApiKeyWithEmDash", QStringLiteral("api key \u2014 s3cr3t"),
             QStringLiteral("api key \u2014 ") + kMasked},
        Case{"LineBreakSeparator", QStringLiteral("password:\nvalue"),
             QStringLiteral("password:\n") + kMasked},
        Case{"EnglishPluralIsNoKeyword", QStringLiteral("passwords: abc"), QStringLiteral("passwords: abc")},
        Case{"HyphenatedKeywordLosesItsTail", QStringLiteral("pass-through pin-code"),
             QStringLiteral("pass-") + kMasked + QStringLiteral(" pin-") + kMasked},
        Case{"LabelWithoutValue", QStringLiteral("пароль:"), QStringLiteral("пароль:")},
        Case{"KeyFamily", QStringLiteral("key sk-abcdefghijklmnop1234 end"),
             QStringLiteral("key ") + kMasked + QStringLiteral(" end")},
        Case{"RepositoryToken", QStringLiteral("ghp_ABCDEFGHIJKLMNOPQRSTabcd"), kMasked},
        Case{"WorkspaceToken", QStringLiteral("xoxb-1234567890-abc"), kMasked},
        Case{"AccessKeyId", QStringLiteral("id AKIAABCDEFGHIJKLMNOP."),
             QStringLiteral("id ") + kMasked + QStringLiteral(".")},
        Case{"SignedWebToken", QStringLiteral("eyJhbGciOiJIUzI1.eyJzdWIiOiIxMjM0.abcdefgh"), kMasked},
        Case{"CardAlone", QStringLiteral("4111 1111 1111 1111"), kMasked},
        Case{"CardBeforeALetterSwallowsTheSpace", QStringLiteral("4111 1111 1111 1111 карта"),
             kMasked + QStringLiteral("карта")},
        Case{"CardBeforeFullStop", QStringLiteral("4111-1111-1111-1111."), kMasked + QStringLiteral(".")},
        Case{"TwelveDigitsStay", QStringLiteral("123456789012"), QStringLiteral("123456789012")},
        Case{"ThirteenDigitsGo", QStringLiteral("1234567890123"), kMasked},
        Case{"LongMixedToken", QStringLiteral("abcdefghij_klmnopqrstuvwxyz1"), kMasked},
        Case{"TwentySevenStays", QStringLiteral("abcdefghij_klmnopqrstuvwxy1"),
             QStringLiteral("abcdefghij_klmnopqrstuvwxy1")},
        Case{"LettersAloneStay", QString(40, QLatin1Char('a')), QString(40, QLatin1Char('a'))},
        Case{"CyrillicTextUntouched", QStringLiteral("Привет, мир: всё хорошо"),
             QStringLiteral("Привет, мир: всё хорошо")},
        Case{"Empty", QString(), QString()}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(SecretMaskerSeparateTexts, ALabelAndItsValueInTwoTextsAreNotMasked)
{
    EXPECT_EQ(SecretMasker::mask(QStringLiteral("пароль:")), QStringLiteral("пароль:"));
    EXPECT_EQ(SecretMasker::mask(QStringLiteral("hunter2")), QStringLiteral("hunter2"));
}

// The long-token rule as one expression, the way it was first written: the reference the masker's
// own single pass must agree with on every text.
QString maskedByExpression(const QString& text)
{
    static const QRegularExpression longToken(
        QStringLiteral("\\b(?=[A-Za-z0-9_\\-]*\\d)(?=[A-Za-z0-9_\\-]*[A-Za-z])[A-Za-z0-9_\\-]{28,}\\b"),
        QRegularExpression::UseUnicodePropertiesOption);
    return QString(text).replace(longToken, kMasked);
}

TEST(SecretMaskerLongTokens, AgreeWithTheExpressionOnRandomTexts)
{
    // Characters that make and break runs and word boundaries, Cyrillic letters among them.
    const QString alphabet = QStringLiteral("aZ7_-- .жЖ=:\u2022\u00e9");
    std::mt19937 random(59);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = int(random() % 90);
        for (int i = 0; i < length; ++i) {
            text += alphabet.at(qsizetype(random() % alphabet.size()));
        }
        // Texts the other rules leave alone, so that only this rule is compared.
        ASSERT_EQ(SecretMasker::mask(text), maskedByExpression(text)) << text.toStdString();
    }
    const QString run = QStringLiteral("x") + QString(40, QLatin1Char('-')) + QStringLiteral("ab1");
    EXPECT_EQ(SecretMasker::mask(run), maskedByExpression(run));
}

// A long run of hyphen-joined words without a digit holds no token: it comes back as it was.
TEST(SecretMaskerLongTokens, AHyphenJoinedRunWithoutDigitsStays)
{
    QString joined;
    while (joined.size() < 64000) {
        joined += QStringLiteral("alpha-beta-");
    }
    EXPECT_EQ(SecretMasker::mask(joined), joined);
    EXPECT_EQ(SecretMasker::mask(joined + QStringLiteral("1")), kMasked);
}

} // namespace
