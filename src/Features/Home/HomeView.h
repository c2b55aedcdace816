#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class Clipboard;
class DSButton;
class DSCountUp;
class DSLabel;
class HotkeyKeycap;
class MonthlyDictationStatsViewModel;
class RecognitionsList;
class SettingsViewModel;
class ShortcutBinding;
class StatisticsViewModel;
class TranscriptionHistoryPersisting;

// The home tab: the greeting with the push-to-talk key, a warning while the usage figures cannot
// be loaded, this month's words and the days until the reset, and the last week's dictations.
// Each time it comes on screen it refreshes the usage figures and then loads the monthly ones;
// everything else follows the four models it observes. With the desktop's binding of the key (a
// Wayland session's global shortcuts), while the desktop holds no binding of it (not asked yet, or
// refused) the greeting and the empty state say the key is not bound, and the greeting offers the
// button that asks the desktop to bind it.
class HomeView : public QWidget
{
    Q_OBJECT

public:
    HomeView(TranscriptionHistoryPersisting& store, StatisticsViewModel& statistics,
             MonthlyDictationStatsViewModel& monthly, SettingsViewModel& settings, Clipboard& clipboard,
             ShortcutBinding* binding = nullptr, QWidget* parent = nullptr);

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
    // The greeting's sentence around the key, shown while the key is bound.
    QList<DSLabel*> keyHint() const { return {m_holdText, m_speakText}; }
    // "Не назначена" and "Назначить", shown while the desktop holds no binding of the key.
    DSLabel* unboundLabel() const { return m_unboundText; }
    DSButton* bindButton() const { return m_bindButton; }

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
    bool isKeyBound() const;
    void renderBinding();

    TranscriptionHistoryPersisting& m_store;
    QPointer<StatisticsViewModel> m_statistics;
    QPointer<MonthlyDictationStatsViewModel> m_monthly;
    SettingsViewModel& m_settings;
    Clipboard& m_clipboard;
    QPointer<ShortcutBinding> m_binding;
    HotkeyKeycap* m_keycap = nullptr;
    DSLabel* m_holdText = nullptr;
    DSLabel* m_speakText = nullptr;
    DSLabel* m_unboundText = nullptr;
    DSButton* m_bindButton = nullptr;
    QWidget* m_errorBanner = nullptr;
    DSLabel* m_errorText = nullptr;
    DSCountUp* m_words = nullptr;
    DSCountUp* m_days = nullptr;
    DSLabel* m_reset = nullptr;
    DSLabel* m_weekCount = nullptr;
    RecognitionsList* m_recognitions = nullptr;
};
