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

// Random texts of runs of token characters, long and short, between characters that break them:
// the masker's single pass agrees with the expression, and enough of them hold a token that the
// comparison is not idle.
TEST(SecretMaskerLongTokens, AgreeWithTheExpressionOnRandomTexts)
{
    const QString runCharacters = QStringLiteral("aZ7_-");
    const QString breakers = QStringLiteral(" .жЖ=:\u2022\u00e9");
    std::mt19937 random(59);
    int masked = 0;
    constexpr int kRounds = 20000;
    for (int round = 0; round < kRounds; ++round) {
        QString text;
        const int runs = 1 + int(random() % 4);
        for (int run = 0; run < runs; ++run) {
            const int length = 20 + int(random() % 20);
            for (int i = 0; i < length; ++i) {
                text += runCharacters.at(qsizetype(random() % runCharacters.size()));
            }
            text += breakers.at(qsizetype(random() % breakers.size()));
        }
        const QString expected = maskedByExpression(text);
        ASSERT_EQ(SecretMasker::mask(text), expected) << text.toStdString();
        masked += expected != text ? 1 : 0;
    }
    EXPECT_GT(masked, kRounds / 4);
    EXPECT_LT(masked, kRounds - kRounds / 4);
    const QString run = QStringLiteral("x") + QString(40, QLatin1Char('-')) + QStringLiteral("ab1");
    EXPECT_EQ(SecretMasker::mask(run), maskedByExpression(run));
}

// Every kind of secret, made up at random, planted among ordinary words: each comes back as the
// mask (a keyword keeps itself and its separator), and every other character of the text stays.
class PlantedSecrets
{
public:
    struct Piece
    {
        QString text;
        QString masked;
    };

    Piece next()
    {
        switch (m_random() % 9) {
        case 0:
            return keyword();
        case 1:
            return whole(pick({"sk-", "pk-", "rk-"}) + characters(kAlphanumeric + QLatin1Char('_'), 16, 30));
        case 2:
            return whole(QStringLiteral("gh") + pick({"p", "o", "u", "s", "r"}) + QLatin1Char('_') +
                         characters(kAlphanumeric, 20, 30));
        case 3:
            return whole(QStringLiteral("xox") + pick({"b", "a", "p", "r"}) + QLatin1Char('-') +
                         characters(kAlphanumeric, 10, 20));
        case 4:
            return whole(QStringLiteral("AKIA") + characters(kUpperAndDigits, 16, 16));
        case 5:
            return whole(QStringLiteral("eyJ") + characters(kAlphanumeric, 10, 20) + QLatin1Char('.') +
                         characters(kAlphanumeric, 10, 20) + QLatin1Char('.') +
                         characters(kAlphanumeric, 5, 15));
        case 6:
            return whole(card());
        case 7:
            return whole(longToken());
        default:
            return word();
        }
    }

    // What comes between two pieces: a line break, or a space before a character that is not part
    // of a word, so no secret takes in what follows it (a card number takes a single space before a
    // word with it).
    QString separator() { return pick({"\n", " , ", " — ", " .\n", " ("}); }

private:
    const QString kUpperAndDigits = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    const QString kAlphanumeric = QStringLiteral("abcdefghijklmnopqrstuvwxyz") + kUpperAndDigits;

    static Piece whole(QString secret) { return {std::move(secret), kMasked}; }

    Piece word()
    {
        const QString text = pick({"мир", "hello", "note", "дом", "окно", "Привет", "world", "x-y", "v2",
                                   "ёж", "café", "data_set", "файл", "42", "Кот"});
        return {text, text};
    }

    Piece keyword()
    {
        const QString label =
            pick({"пароль", "Пароли", "password", "PASSWD", "pwd", "pin", "пин", "токен", "token", "secret",
                  "секреты", "ключ", "api key", "API_KEY", "access-key"});
        const QString separator = pick({": ", "=", " — ", " – ", ":\n", " - "});
        const QString value = characters(kAlphanumeric + QStringLiteral("!@#$%^&*"), 1, 12);
        return {label + separator + value, label + separator + kMasked};
    }

    QString card()
    {
        const int digits = 13 + int(m_random() % 7);
        QString number;
        for (int i = 0; i < digits; ++i) {
            number += QChar(u'0' + char16_t(m_random() % 10));
            if (i + 1 < digits && m_random() % 4 == 0) {
                number += pick({" ", "-"});
            }
        }
        return number;
    }

    // 28 to 40 letters, digits and underscores with a digit and a letter among them, starting with
    // a letter none of the other rules' prefixes begins with.
    QString longToken()
    {
        QString token = QStringLiteral("q") + characters(kAlphanumeric + QLatin1Char('_'), 27, 39);
        token[1 + qsizetype(m_random() % (token.size() - 1))] = QChar(u'0' + char16_t(m_random() % 10));
        return token;
    }

    QString characters(const QString& alphabet, int least, int most)
    {
        const int length = least + int(m_random() % uint(most - least + 1));
        QString text;
        for (int i = 0; i < length; ++i) {
            text += alphabet.at(qsizetype(m_random() % alphabet.size()));
        }
        return text;
    }

    QString pick(std::initializer_list<const char*> choices)
    {
        return QString::fromUtf8(*(choices.begin() + m_random() % choices.size()));
    }

    std::mt19937 m_random{20260};
};

TEST(SecretMaskerPlantedSecrets, EveryPlantedSecretIsMaskedAndNothingElseChanges)
{
    PlantedSecrets planted;
    for (int round = 0; round < 5000; ++round) {
        QString text;
        QString expected;
        const int pieces = 1 + round % 12;
        for (int i = 0; i < pieces; ++i) {
            const PlantedSecrets::Piece piece = planted.next();
            const QString separator = planted.separator();
            text += piece.text + separator;
            expected += piece.masked + separator;
        }
        ASSERT_EQ(SecretMasker::mask(text).toStdString(), expected.toStdString()) << text.toStdString();
    }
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
