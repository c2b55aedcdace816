#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QStandardPaths>

#include <optional>

#include <gtest/gtest.h>

namespace {

// The id of the slot of `type` that CTest handed this process, when it handed one. CTest names
// the slots of resource group N in CTEST_RESOURCE_GROUP_N_<TYPE> as "id:<id>,slots:<count>".
std::optional<qsizetype> handedSlot(const QByteArray& type)
{
    const int groups = qEnvironmentVariableIntValue("CTEST_RESOURCE_GROUP_COUNT");
    for (int group = 0; group < groups; ++group) {
        const QByteArray name = "CTEST_RESOURCE_GROUP_" + QByteArray::number(group) + '_' + type.toUpper();
        const QByteArray value = qgetenv(name.constData());
        for (const QByteArray& field : value.split(',')) {
            if (field.startsWith("id:")) {
                bool ok = false;
                const qsizetype id = field.mid(3).toLongLong(&ok);
                if (ok) {
                    return id;
                }
            }
        }
    }
    return std::nullopt;
}

// Points `variable` at the pool member of the slot CTest handed out for `type`: the test session
// (scripts/test-session) lists its pool, space-separated, in `pool`.
void takeSlot(const QByteArray& type, const char* pool, const char* variable)
{
    const std::optional<qsizetype> slot = handedSlot(type);
    if (!slot) {
        return;
    }
    const QList<QByteArray> members = qgetenv(pool).split(' ');
    if (*slot < 0 || *slot >= members.size() || members.at(*slot).isEmpty()) {
        return;
    }
    qputenv(variable, members.at(*slot));
}

// On a display of the process's own, every test starts with the pointer in the screen's far
// corner: where the display's last test left it, a window shown under it would be entered and
// hovered before the test has touched it.
class PointerParking : public ::testing::EmptyTestEventListener
{
    void OnTestStart(const ::testing::TestInfo&) override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            return;
        }
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
    }
};

} // namespace

// Suites that need a display or an audio server of their own take the pool's member CTest handed
// them before anything connects. Widget tests run offscreen unless a display is present (the X11
// tests under Xvfb need one).
int main(int argc, char** argv)
{
    const bool ownDisplay = handedSlot("displays").has_value();
    takeSlot("displays", "KESTRO_TEST_DISPLAYS", "DISPLAY");
    takeSlot("audio", "KESTRO_TEST_PULSE_SERVERS", "PULSE_SERVER");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QStandardPaths::setTestModeEnabled(true);
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    if (ownDisplay) {
        ::testing::UnitTest::GetInstance()->listeners().Append(new PointerParking);
    }
    const int result = RUN_ALL_TESTS();
    // What a test left to be deleted later (a sound's output stream among them) goes while the
    // application and Qt's audio engine are still there, not in the process's exit handlers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return result;
}
