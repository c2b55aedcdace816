#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class DSCountUp;
class DSLabel;
class MeetingsListing;
class MonthlyDictationStatsViewModel;
class SecretaryUsageSection;
class StatisticsViewModel;
class UsageBarChart;
class UsageHeatmapView;
class UsageHeatmapViewModel;
class UsageTimeBar;

// The usage tab: the current and record streaks over the 53-week activity grid, the words,
// dictations and time saved against typing over that window, and this month's meetings when a
// meetings store is given. Each time it comes on screen it refreshes the usage counter, then
// loads the heatmap, then the monthly figures; every figure follows its model.
class UsageScreenView : public QWidget
{
    Q_OBJECT

public:
    static constexpr double kCountDelay = 0.62;

    UsageScreenView(StatisticsViewModel& statistics, UsageHeatmapViewModel& heatmap,
                    MonthlyDictationStatsViewModel& monthly, MeetingsListing* meetings = nullptr,
                    QWidget* parent = nullptr);

    // The word for "day" that agrees with n in the interface language: "день", "дня" or "дней".
    static QString daysWord(qint64 n);

    // Rounded to the nearest second, halves up; 0 without sessions.
    static qint64 averageSessionSeconds(qint64 durationSeconds, qint64 sessions);

    DSLabel* currentStreakLabel() const { return m_currentStreak; }
    DSLabel* recordLabel() const { return m_record; }
    UsageHeatmapView* heatmapView() const { return m_heatmapView; }
    DSCountUp* wordsFigure() const { return m_words; }
    DSCountUp* sessionsFigure() const { return m_sessions; }
    DSCountUp* savedFigure() const { return m_saved; }
    DSLabel* resetLine() const { return m_reset; }
    DSLabel* averageNote() const { return m_averageNote; }
    UsageBarChart* sparkline() const { return m_sparkline; }
    UsageTimeBar* dictationBar() const { return m_dictationBar; }
    UsageTimeBar* typingBar() const { return m_typingBar; }
    SecretaryUsageSection* meetingsSection() const { return m_meetingsSection; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildContent(MeetingsListing* meetings);
    QWidget* buildStreakCard();
    QWidget* buildMetricsStrip();
    QWidget* buildWordsColumn();
    QWidget* buildSessionsColumn();
    QWidget* buildSavedColumn();
    QWidget* columnLabel(const QString& text, double delay, QWidget* parent);
    QLayout* valueLine(DSCountUp* value, DSLabel* note, double noteDelay);
    void renderFigures();
    QCoro::Task<> appear();

    QPointer<StatisticsViewModel> m_statistics;
    QPointer<UsageHeatmapViewModel> m_heatmap;
    QPointer<MonthlyDictationStatsViewModel> m_monthly;
    DSLabel* m_currentStreak = nullptr;
    DSLabel* m_record = nullptr;
    UsageHeatmapView* m_heatmapView = nullptr;
    DSCountUp* m_words = nullptr;
    DSCountUp* m_sessions = nullptr;
    DSCountUp* m_saved = nullptr;
    DSLabel* m_reset = nullptr;
    DSLabel* m_averageNote = nullptr;
    UsageBarChart* m_sparkline = nullptr;
    UsageTimeBar* m_dictationBar = nullptr;
    UsageTimeBar* m_typingBar = nullptr;
    SecretaryUsageSection* m_meetingsSection = nullptr;
};
