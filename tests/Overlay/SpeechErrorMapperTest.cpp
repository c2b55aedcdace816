#include "Services/IndicatorControl/SpeechErrorMapper.h"

#include <QList>

#include <gtest/gtest.h>

namespace {

enum class Card
{
    Microphone,
    Connection,
    Generic,
};

struct MapperCase
{
    const char* name;
    const char* message;
    Card card;
};

OverlayError expected(const MapperCase& c)
{
    const QString message = QString::fromUtf8(c.message);
    switch (c.card) {
    case Card::Microphone:
        return OverlayError::microphonePermission();
    case Card::Connection:
        return OverlayError::connection(message);
    case Card::Generic:
        return OverlayError::generic(message);
    }
    return {};
}

class SpeechErrorMapperTest : public ::testing::TestWithParam<MapperCase>
{};

} // namespace

TEST_P(SpeechErrorMapperTest, PicksTheCardByTheWordsOfTheText)
{
    const MapperCase& c = GetParam();
    const OverlayError error = SpeechErrorMapper::map(QString::fromUtf8(c.message));
    EXPECT_EQ(error, expected(c));
    if (c.card == Card::Generic) {
        EXPECT_EQ(error.title, QString::fromUtf8(c.message));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SpeechErrorMapperTest,
    ::testing::Values(
        MapperCase{"MicrophoneInsideASentence",
                   "Нет доступа к микрофону. Разрешите в Настройках → Конфиденциальность.", Card::Microphone},
        MapperCase{"ConnectionError", "Ошибка соединения: timeout", Card::Connection},
        MapperCase{"ConnectError", "Ошибка подключения: refused", Card::Connection},
        MapperCase{"MicrophoneWinsOverConnection", "Нет доступа к микрофону после ошибки соединения",
                   Card::Microphone},
        MapperCase{"NoToken", "Нет токена авторизации. Войдите в аккаунт.", Card::Generic},
        MapperCase{"OtherMicrophoneTrouble", "Ошибка микрофона: device busy", Card::Generic},
        MapperCase{"CapitalisedWordsDoNotMatch", "Соединения нет. Подключения тоже.", Card::Generic},
        MapperCase{"Empty", "", Card::Generic},
        MapperCase{"MarkupStaysText", "<b>Ошибка</b> сервера", Card::Generic}),
    [](const auto& info) { return std::string(info.param.name); });

// The service's own errors pick their card by their kind and show their sentence; only a server's
// message is read for its words. A device or connection description is never read.
TEST(SpeechErrorKindTest, PicksTheCardByTheKindAndShowsTheSentence)
{
    using Kind = SpeechError::Kind;
    struct Case
    {
        const char* name;
        SpeechError error;
        Card card;
        const char* text;
    };
    const QList<Case> cases{
        {"no token", {Kind::NoToken, {}}, Card::Generic, "Нет токена авторизации. Войдите в аккаунт."},
        {"no microphone access",
         {Kind::MicrophonePermission, {}},
         Card::Microphone,
         "Нет доступа к микрофону. Разрешите в Настройках → Конфиденциальность."},
        {"device failure naming a connection",
         {Kind::MicrophoneFailed, QStringLiteral("нет подключения к звуковому серверу")},
         Card::Generic,
         "Ошибка микрофона: нет подключения к звуковому серверу"},
        {"connect failed",
         {Kind::ConnectFailed, QStringLiteral("refused")},
         Card::Connection,
         "Ошибка подключения: refused"},
        {"connection lost",
         {Kind::ConnectionLost, QStringLiteral("timeout")},
         Card::Connection,
         "Ошибка соединения: timeout"},
        {"silence",
         {Kind::Silence, {}},
         Card::Generic,
         "С микрофона не приходит сигнал (тишина). Проверьте, что звуковой сервер (PulseAudio или PipeWire) "
         "работает и выбрано нужное устройство ввода; если микрофон занят другой программой — закройте "
         "запись "
         "там."},
        {"server message",
         {Kind::Server, QStringLiteral("Квота исчерпана")},
         Card::Generic,
         "Квота исчерпана"},
        {"server message about the connection",
         {Kind::Server, QStringLiteral("Ошибка соединения с моделью")},
         Card::Connection,
         "Ошибка соединения с моделью"},
        {"speech heard, no text",
         {Kind::Unrecognized, {}},
         Card::Generic,
         "Речь не распознана. Продиктуйте ещё раз."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.error.text(), QString::fromUtf8(c.text));
        EXPECT_EQ(SpeechErrorMapper::map(c.error), expected(MapperCase{c.name, c.text, c.card}));
    }
}
