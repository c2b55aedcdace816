#include "Core/Base/UtcZone.h"
#include "Services/ContextEngine/ContextRecords.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000, utcZone());

ProcessInfoLite process(qint32 pid, qint32 ppid, const QString& name, const QString& command,
                        qint64 depth = 0)
{
    return {pid, ppid, name, command, std::nullopt, depth};
}

TEST(ContextSnapshotTest, AnEmptySnapshotSaysNothingButThatNoApplicationIsSeen)
{
    const ContextSnapshot snapshot;
    EXPECT_EQ(snapshot.modelText(kNow), QString());
    EXPECT_EQ(snapshot.spoken(kNow), QStringLiteral("Не вижу активного приложения."));
    EXPECT_TRUE(snapshot.runningCommands().isEmpty());
}

TEST(ContextSnapshotTest, RunningCommandsAreTheDirectNonShellChildrenOfShells)
{
    ContextSnapshot snapshot;
    snapshot.processes = {process(10, 1, QStringLiteral("bash"), QStringLiteral("bash")),
                          process(11, 10, QStringLiteral("make"), QStringLiteral("make build"), 1),
                          process(12, 11, QStringLiteral("cc"), QStringLiteral("cc a.c"), 2),
                          process(13, 10, QStringLiteral("bash"), QStringLiteral("bash"), 1),
                          process(14, 99, QStringLiteral("vim"), QStringLiteral("vim x"), 1)};
    EXPECT_EQ(snapshot.runningCommands(), QStringList{QStringLiteral("make build")});
}

TEST(ContextSnapshotTest, TheModelTextNamesEachPartWithinItsLimits)
{
    ContextSnapshot snapshot;
    snapshot.appName = QStringLiteral("Konsole");
    snapshot.windowTitle = QString();
    snapshot.projectRoot = QStringLiteral("/home/u/kestro/");
    snapshot.processes = {process(10, 1, QStringLiteral("zsh"), QStringLiteral("zsh"))};
    for (int i = 0; i < 7; ++i) {
        snapshot.processes.append(
            process(20 + i, 10, QStringLiteral("cmd"), QStringLiteral("c%1 a b c d").arg(i), 1));
    }
    QStringList changed;
    for (int i = 0; i < 12; ++i) {
        changed.append(QStringLiteral("f%1").arg(i));
    }
    snapshot.git = GitState{QStringLiteral("main"), changed};
    for (int i = 0; i < 10; ++i) {
        snapshot.recentFiles.append({QStringLiteral("/p/r%1.txt").arg(i), kNow.addMSecs(-90'900)});
    }
    snapshot.selectedText = QString(600, QChar(u'ё'));
    QStringList screen;
    for (int i = 0; i < 40; ++i) {
        screen.append(QStringLiteral("строка %1").arg(i));
    }
    snapshot.screenLines = screen;

    const QStringList lines = snapshot.modelText(kNow).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 7 + 25);
    EXPECT_EQ(lines[0], QStringLiteral("Активное приложение: Konsole, окно «»"));
    EXPECT_EQ(lines[1], QStringLiteral("Проект: kestro"));
    EXPECT_EQ(
        lines[2],
        QStringLiteral("В терминале запущено: c0 a b c d; c1 a b c d; c2 a b c d; c3 a b c d; c4 a b c d"));
    EXPECT_EQ(lines[3],
              QStringLiteral("Git: ветка main, изменено файлов 12: f0, f1, f2, f3, f4, f5, f6, f7"));
    EXPECT_EQ(
        lines[4],
        QStringLiteral("Недавно менялись: r0.txt (90 с назад), r1.txt (90 с назад), r2.txt (90 с назад), "
                       "r3.txt (90 с назад), r4.txt (90 с назад), r5.txt (90 с назад)"));
    EXPECT_EQ(lines[5], QStringLiteral("Выделено: ") + QString(500, QChar(u'ё')));
    EXPECT_EQ(lines[6], QStringLiteral("Текст на экране (последние строки):"));
    EXPECT_EQ(lines[7], QStringLiteral("строка 15"));
    EXPECT_EQ(lines.last(), QStringLiteral("строка 39"));
}

TEST(ContextSnapshotTest, TheSpokenSummaryTakesTheShortForms)
{
    ContextSnapshot snapshot;
    snapshot.appName = QStringLiteral("Konsole");
    snapshot.windowTitle = QString();
    snapshot.axTrusted = false;
    snapshot.processes = {process(10, 1, QStringLiteral("zsh"), QStringLiteral("zsh"))};
    for (int i = 0; i < 7; ++i) {
        snapshot.processes.append(
            process(20 + i, 10, QStringLiteral("cmd"), QStringLiteral("c%1 a  b c d").arg(i), 1));
    }
    snapshot.git = GitState{QStringLiteral("main"), {}};
    snapshot.recentFiles = {{QStringLiteral("/a/x.txt"), kNow.addSecs(-10)},
                            {QStringLiteral("/b/x.txt"), kNow.addSecs(-20)},
                            {QStringLiteral("/a/old.txt"), kNow.addSecs(-180)}};
    snapshot.screenLines =
        QStringList{QStringLiteral("достаточно длинная строка"), QStringLiteral("коротко")};
    EXPECT_EQ(snapshot.spoken(kNow),
              QStringLiteral("Сейчас открыто Konsole. В терминале запущено: c0 a b, c1 a b, c2 a b. "
                             "Только что менялись: x.txt. Последнее на экране: «достаточно длинная строка». "
                             "Доступа к специальным возможностям нет, так что вижу не всё."));
}

TEST(ContextSnapshotTest, TheFocusDotColourComesFromTheApplicationsIdentity)
{
    EXPECT_EQ((FocusInfo{1, QStringLiteral("Konsole"), QStringLiteral("org.kde.konsole"), {}}.dotHex()),
              0x4EC9B0U);
    EXPECT_EQ((FocusInfo{1, QStringLiteral("Code"), QStringLiteral("CODE"), {}}.dotHex()), 0xB8AFEAU);
    EXPECT_EQ((FocusInfo{1, QStringLiteral("?"), std::nullopt, {}}.dotHex()), 0xB8AFEAU);
    EXPECT_NE((FocusInfo{1, QStringLiteral("a"), {}, QStringLiteral("x")}),
              (FocusInfo{1, QStringLiteral("a"), {}, QStringLiteral("y")}));
}

} // namespace
