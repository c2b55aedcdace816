#include "Services/InputRoad/InputRoad.h"

#include "Platform/Fake/FakeDesktopInput.h"
#include "Platform/Fake/FakeInputGrabs.h"
#include "Platform/Fake/FakePasteKeystrokePoster.h"

#include <QRegularExpression>

#include <QCoro/QCoroTask>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace std::chrono_literals;

constexpr qint64 kApp = 42;
constexpr unsigned long kWindow = 7;
constexpr unsigned long kReturn = 0xff0d;

// One application's window in front, its input, grabs and paste chords recorded in one list with
// every question of the road ("grab keyboard", "grab pointer", "place").
class InputRoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        desktop.desktopWindows = {{kWindow, kApp, QStringLiteral("Editor"), QStringLiteral("editor")}};
        desktop.active = kApp;
        desktop.activeWindowId = kWindow;
        grabs.asked = [this](const char* grab) { desktop.events.append(QStringLiteral("grab ") + grab); };
        poster.onPaste = [this](const QString&) { desktop.events.append(QStringLiteral("paste")); };
    }

public:
    InputRoad road()
    {
        return InputRoad(InputRoad::Platform{desktop, grabs},
                         InputRoad::Target{kApp, kWindow, [this] { return stopped; },
                                           [this]() -> QCoro::Task<std::optional<QString>> {
                                               desktop.events.append(QStringLiteral("place"));
                                               co_return placeLost ? std::optional(QStringLiteral("gone"))
                                                                   : std::nullopt;
                                           },
                                           nullptr});
    }

    FakeDesktopInput desktop;
    FakeInputGrabs grabs;
    FakePasteKeystrokePoster poster;
    bool stopped = false;
    bool placeLost = false;
};

TEST_F(InputRoadTest, EveryChunkCombinationClickPasteAndReturnIsCheckedFirst)
{
    InputRoad keys = road();
    const QString text = QStringLiteral("abcdefghijklmnop").repeated(2) + QStringLiteral("qrstuvwx");
    const InputRoad::Typed typed = QCoro::waitFor(keys.type(text, 1ms));
    EXPECT_EQ(typed.result, InputRoad::Result::Done);
    EXPECT_EQ(typed.units, text.size());
    EXPECT_EQ(QCoro::waitFor(keys.press({0xffe3}, 'c')), InputRoad::Result::Done);
    EXPECT_EQ(QCoro::waitFor(keys.click(QPoint(5, 6), DesktopInput::Button::Left, 1)),
              InputRoad::Result::Done);
    EXPECT_EQ(QCoro::waitFor(keys.paste(poster)), InputRoad::Result::Done);
    EXPECT_EQ(QCoro::waitFor(keys.pressReturn()), InputRoad::Result::Done);
    const QStringList checks = {QStringLiteral("grab keyboard"), QStringLiteral("place")};
    const QStringList click = {QStringLiteral("grab pointer"), QStringLiteral("place"),
                               QStringLiteral("move 5,6"), QStringLiteral("down 1"), QStringLiteral("up 1")};
    EXPECT_EQ(desktop.events, checks + QStringList{QStringLiteral("type abcdefghijklmnop")} + checks +
                                  QStringList{QStringLiteral("type abcdefghijklmnop")} + checks +
                                  QStringList{QStringLiteral("type qrstuvwx")} + checks +
                                  QStringList{QStringLiteral("keys 65507+99")} + click + checks +
                                  QStringList{QStringLiteral("paste")} + checks +
                                  QStringList{QStringLiteral("keys %1").arg(kReturn)});
}

// Each check, failing once the first chunk went, stops the typing before the second, and then
// every other step too: nothing more reaches the desktop.
TEST_F(InputRoadTest, EachCheckStopsTheRoadWithNothingMoreSent)
{
    const struct
    {
        const char* name;
        std::function<void(InputRoadTest&)> fail;
        InputRoad::Result result;
    } cases[] = {
        {"the stop", [](InputRoadTest& t) { t.stopped = true; }, InputRoad::Result::Stopped},
        {"another window in front", [](InputRoadTest& t) { t.desktop.activeWindowId = 9; },
         InputRoad::Result::NotFront},
        {"another application in front", [](InputRoadTest& t) { t.desktop.active = 43; },
         InputRoad::Result::NotFront},
        {"a grab of another client",
         [](InputRoadTest& t) {
             t.grabs.keyboardHolder = InputGrabs::Holder::Another;
             t.grabs.pointerHolder = InputGrabs::Holder::Another;
         },
         InputRoad::Result::Grabbed},
        {"the place gone", [](InputRoadTest& t) { t.placeLost = true; }, InputRoad::Result::NotFront},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        stopped = false;
        placeLost = false;
        grabs.keyboardHolder = grabs.pointerHolder = InputGrabs::Holder::Nobody;
        desktop.events.clear();
        desktop.then = [this, &c](const QString& event) {
            if (event.startsWith(QLatin1String("type "))) {
                c.fail(*this);
            }
        };
        InputRoad keys = road();
        const InputRoad::Typed typed =
            QCoro::waitFor(keys.type(QStringLiteral("abcdefghijklmnop").repeated(3), 1ms));
        desktop.then = nullptr;
        EXPECT_EQ(typed.result, c.result);
        EXPECT_EQ(typed.units, 16);
        EXPECT_EQ(QCoro::waitFor(keys.press({}, 'x')), c.result);
        EXPECT_EQ(QCoro::waitFor(keys.click(QPoint(1, 1), DesktopInput::Button::Left, 2)), c.result);
        EXPECT_EQ(QCoro::waitFor(keys.paste(poster)), c.result);
        EXPECT_EQ(QCoro::waitFor(keys.pressReturn()), c.result);
        const QStringList sent =
            desktop.events.filter(QRegularExpression(QStringLiteral("^(type|keys|move|down|up|paste)")));
        EXPECT_EQ(sent, QStringList{QStringLiteral("type abcdefghijklmnop")});
    }
}

// A grab that cannot be told (no display, a Wayland session's native windows) does not stop the
// keys; a grab of the pointer alone stops clicks, not keys.
TEST_F(InputRoadTest, AnUnknownGrabLetsKeysGoAndAPointerGrabStopsOnlyClicks)
{
    grabs.keyboardHolder = InputGrabs::Holder::Unknown;
    grabs.pointerHolder = InputGrabs::Holder::Another;
    InputRoad keys = road();
    EXPECT_EQ(QCoro::waitFor(keys.press({}, 'x')), InputRoad::Result::Done);
    EXPECT_EQ(QCoro::waitFor(keys.click(QPoint(1, 1), DesktopInput::Button::Left, 1)),
              InputRoad::Result::Grabbed);
    EXPECT_EQ(desktop.events.filter(QRegularExpression(QStringLiteral("^(keys|move|down|up)"))),
              QStringList{QStringLiteral("keys 120")});
}

} // namespace
