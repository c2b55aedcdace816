#pragma once

#include <QWidget>

class PlaygroundSheet;
class QAbstractButton;
class QScrollArea;

// The "Анимации" page of the design playground: a sample usage dashboard of fixed size (950 x
// 900) whose parts enter one after another, whose figures count up, whose bars grow and whose
// recording dot pulses. "Проиграть заново" rebuilds the whole content so every motion plays
// again; "Лист" opens a sample sheet, which a click on its backdrop closes. Every figure and
// text is a constant of the page.
class DSMotionPlayground : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kPageSize{950, 900};

    explicit DSMotionPlayground(QWidget* parent = nullptr);

    int replayCount() const { return m_replay; }
    bool isSheetOpen() const { return m_sheet != nullptr; }
    QWidget* content() const { return m_content; }
    QScrollArea* scrollArea() const { return m_scroll; }
    PlaygroundSheet* sheet() const { return m_sheet; }
    QAbstractButton* replayButton() const { return m_replayButton; }
    QAbstractButton* sheetButton() const { return m_sheetButton; }

    void replay();
    void setSheetOpen(bool open);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildContent();
    QWidget* headerRow(QWidget* parent);
    QWidget* statCard(double value, const QString& label, QWidget* parent);
    QWidget* recordingCard(QWidget* parent);
    QWidget* chartCard(QWidget* parent);
    QWidget* heatmapCard(QWidget* parent);

    int m_replay = 0;
    QScrollArea* m_scroll;
    QWidget* m_content = nullptr;
    QAbstractButton* m_replayButton = nullptr;
    QAbstractButton* m_sheetButton = nullptr;
    PlaygroundSheet* m_sheet = nullptr;
};
