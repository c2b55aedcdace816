#include "UsagePreviewHost.h"

#include "Core/AppEnvironment.h"
#include "Features/Usage/UsageHeatmap.h"
#include "Features/Usage/UsageHeatmapViewModel.h"
#include "Features/Usage/UsageScreenView.h"
#include "PreviewSupport/Main/MainWindowPreviewAuthStub.h"
#include "PreviewSupport/Main/MeetingsPreviewStub.h"
#include "PreviewSupport/Main/StatisticsPreviewUsageStub.h"
#include "Services/Storage/LocalStore.h"
#include "Services/Storage/UsageDailyPointCache.h"
#include "Services/Usage/MonthlyDictationStatsViewModel.h"
#include "Services/Usage/StatisticsViewModel.h"
#include "Shared/Styles/DSColors.h"

#include <QNetworkAccessManager>
#include <QPainter>
#include <QVBoxLayout>

UsagePreviewHost::UsagePreviewHost(Activity activity, bool withMeetings, QWidget* parent)
    : QWidget(parent), m_usage(std::make_unique<StatisticsPreviewUsageStub>()),
      m_tokens(std::make_unique<MainWindowPreviewAuthStub>()),
      m_statistics(std::make_unique<StatisticsViewModel>(*m_usage, *m_tokens)),
      m_container(std::make_unique<LocalStore>(QStringLiteral(":memory:"))),
      m_network(std::make_unique<QNetworkAccessManager>())
{
    // Comes before the view models are built on the same store, so the points are already there
    // when they first read it.
    if (activity == Activity::sampleYear) {
        fillSampleYear();
    }
    MainWindowPreviewAuthStub* tokens = m_tokens.get();
    // Captures a plain pointer; m_tokens is declared before the view models, so it is destroyed
    // after them and the pointer stays valid for their lifetime.
    AccessTokenProvider placeholder = [tokens] { return tokens->validAccessToken(); };
    const RestClient rest(*m_network, AppEnvironment::apiBaseURL());
    m_heatmap = std::make_unique<UsageHeatmapViewModel>(placeholder, *m_container, rest);
    m_monthly = std::make_unique<MonthlyDictationStatsViewModel>(placeholder, *m_container, rest);
    if (withMeetings) {
        m_meetings = std::make_unique<MeetingsPreviewStub>();
        m_meetings->setMeetings(MeetingsPreviewStub::sampleMonth(QDate::currentDate()));
    }
    // m_meetings is still null when no meetings were asked for, and the view then gets a null
    // pointer.
    m_view = new UsageScreenView(*m_statistics, *m_heatmap, *m_monthly, m_meetings.get(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    setFixedSize(kSize);
}

UsagePreviewHost::~UsagePreviewHost()
{
    delete m_view;
}

void UsagePreviewHost::fillSampleYear()
{
    const auto window = UsageHeatmapViewModel::windowFor(QDateTime::currentDateTime());
    const QList<int> levels = UsageHeatmap::placeholderLevels();
    QList<UsageDailyPoint> points;
    for (int i = 0; i < levels.size(); ++i) {
        // The position in the list is the day's offset from the start of the window: 0 is the
        // first day, 7 the same weekday a week later.
        const QDate day = window.firstDay.addDays(i);
        // Days without activity get no point at all, and the grid's levels may run past today,
        // where no usage can exist yet.
        if (levels[i] < 1 || day > window.today) {
            continue;
        }
        const qint64 level = levels[i];
        // The figures grow in step with the level: level 2 gives 840, 6, 300 and 2.
        points.append(
            {day.toString(QStringLiteral("yyyy-MM-dd")), level * 420, level * 3, level * 150, level});
    }
    UsageDailyPointCache(*m_container).upsertDailyPoints(points);
}

void UsagePreviewHost::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsContent());
}
