#pragma once

#include <QWidget>

#include <memory>

class LocalStore;
class MainWindowPreviewAuthStub;
class MeetingsPreviewStub;
class MonthlyDictationStatsViewModel;
class QNetworkAccessManager;
class StatisticsPreviewUsageStub;
class StatisticsViewModel;
class UsageHeatmapViewModel;
class UsageScreenView;

// The usage screen, 950 x 840 on the content gradient, over the usage stand-in, a placeholder
// token and an in-memory cache of daily points: the sample year of the activity grid, or nothing.
// With meetings, this month's sample meetings are shown under the figures.
class UsagePreviewHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{950, 840};

    enum class Activity
    {
        sampleYear,
        none,
    };

    explicit UsagePreviewHost(Activity activity, bool withMeetings, QWidget* parent = nullptr);
    ~UsagePreviewHost() override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fillSampleYear();

    std::unique_ptr<StatisticsPreviewUsageStub> m_usage;
    std::unique_ptr<MainWindowPreviewAuthStub> m_tokens;
    std::unique_ptr<StatisticsViewModel> m_statistics;
    std::unique_ptr<LocalStore> m_container;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<UsageHeatmapViewModel> m_heatmap;
    std::unique_ptr<MonthlyDictationStatsViewModel> m_monthly;
    std::unique_ptr<MeetingsPreviewStub> m_meetings;
    UsageScreenView* m_view = nullptr;
};
