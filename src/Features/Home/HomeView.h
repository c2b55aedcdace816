#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class Clipboard;
class DSCountUp;
class DSLabel;
class HotkeyKeycap;
class MonthlyDictationStatsViewModel;
class RecognitionsList;
class SettingsViewModel;
class StatisticsViewModel;
class TranscriptionHistoryPersisting;

// The home tab: the greeting with the push-to-talk key, a warning while the usage figures cannot
// be loaded, this month's words and the days until the reset, and the last week's dictations.
// Each time it comes on screen it refreshes the usage figures and then loads the monthly ones;
// everything else follows the four models it observes.
class HomeView : public QWidget
{
    Q_OBJECT

public:
    HomeView(TranscriptionHistoryPersisting& store, StatisticsViewModel& statistics,
             MonthlyDictationStatsViewModel& monthly, SettingsViewModel& settings, Clipboard& clipboard,
             QWidget* parent = nullptr);

    // The push-to-talk key as the greeting and the empty state name it (HotkeyName: "Пробел",
    // "Правый Ctrl", "F9", ...).
    static QString hotkeyLabel(quint16 keyCode);

    RecognitionsList* recognitions() const { return m_recognitions; }
    DSCountUp* wordsFigure() const { return m_words; }
    DSCountUp* daysFigure() const { return m_days; }
    DSLabel* resetLabel() const { return m_reset; }
    QWidget* errorBanner() const { return m_errorBanner; }
    DSLabel* weekCountLabel() const { return m_weekCount; }
    HotkeyKeycap* keycap() const { return m_keycap; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildContent();
    QWidget* buildErrorBanner();
    QWidget* buildStatCards();
    QWidget* buildTitleRow();
    QCoro::Task<> appear();
    void renderFigures();
    void renderHistory();
    QString currentHotkeyLabel() const;

    TranscriptionHistoryPersisting& m_store;
    QPointer<StatisticsViewModel> m_statistics;
    QPointer<MonthlyDictationStatsViewModel> m_monthly;
    SettingsViewModel& m_settings;
    Clipboard& m_clipboard;
    HotkeyKeycap* m_keycap = nullptr;
    QWidget* m_errorBanner = nullptr;
    DSLabel* m_errorText = nullptr;
    DSCountUp* m_words = nullptr;
    DSCountUp* m_days = nullptr;
    DSLabel* m_reset = nullptr;
    DSLabel* m_weekCount = nullptr;
    RecognitionsList* m_recognitions = nullptr;
};
