#include "Services/Overlay/SpeechErrorMapper.h"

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
