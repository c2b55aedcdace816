#pragma once

#include "Services/CodingAgents/Choice/KesBrainSettings.h"

#include <QColor>
#include <QList>
#include <QPointer>
#include <QWidget>

class AgentPickerRow;
class KesBrainPicker;
class PickerCapsuleButton;
class PickerDot;
class MiniSwitch;
class QLabel;

// The small dark card above the recording indicator in which the user chooses the voice
// companion's local coding agent: a header, one row per agent, the model and memory settings and
// the start footer, with a help and a close button in its top corner. It only draws its picker and
// hands the user's clicks to it; every change the picker announces draws it again. The first time
// it comes on screen it asks the picker to check the agents once. The visible card is `cardWidth`
// wide and keeps `shadowPad` of clear margin on every side for its shadow; it is dark whatever the
// desktop's theme. The picker may go before the card (the card is faded out after its picker was
// released); the card then keeps its last look and does nothing.
class AgentPickerCard : public QWidget
{
    Q_OBJECT

public:
    static constexpr int cardWidth = 360;
    static constexpr int shadowPad = 24;
    static inline const QColor secondary = QColor::fromRgbF(0.69f, 0.69f, 0.737f);
    static inline const QColor hint = QColor::fromRgbF(0.604f, 0.604f, 0.651f);
    static inline const QColor green = QColor::fromRgbF(0.298f, 0.765f, 0.541f);
    static inline const QColor grey = QColor::fromRgbF(0.435f, 0.435f, 0.478f);

    explicit AgentPickerCard(KesBrainPicker& picker, QWidget* parent = nullptr);
    ~AgentPickerCard() override;

    // The fitting size: the visible card, its height following its content, plus the margins.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The card's parts, for those who look at what it shows.
    QWidget* surface() const { return m_surface; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    PickerCapsuleButton* helpButton() const { return m_help; }
    PickerCapsuleButton* closeButton() const { return m_close; }
    const QList<AgentPickerRow*>& rows() const { return m_rows; }
    AgentPickerRow* row(KesBrainKind kind) const;
    PickerCapsuleButton* subscriptionSegment() const { return m_subscription; }
    PickerCapsuleButton* fasterSegment() const { return m_faster; }
    MiniSwitch* memorySwitch() const { return m_memory; }
    QLabel* memoryNote() const { return m_memoryNote; }
    QWidget* warning() const { return m_warning; }
    QLabel* warningLabel() const { return m_warningText; }
    PickerCapsuleButton* startButton() const { return m_start; }
    QLabel* footerHint() const { return m_footerHint; }
    // How many checks of the agents the card has asked for.
    int refreshesStarted() const { return m_refreshes; }

Q_SIGNALS:
    // The content asks for another height (a status with a wider view, the warning shown or gone).
    void fittingSizeChanged(const QSize& size);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildRows();
    QWidget* buildSettingsBlock();
    QWidget* buildFooter();
    void buildCornerButtons();
    void placeCornerButtons();
    void render(bool animated);

    QPointer<KesBrainPicker> m_picker;
    QWidget* m_surface = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_subtitle = nullptr;
    PickerCapsuleButton* m_help = nullptr;
    PickerCapsuleButton* m_close = nullptr;
    QList<AgentPickerRow*> m_rows;
    PickerCapsuleButton* m_subscription = nullptr;
    PickerCapsuleButton* m_faster = nullptr;
    MiniSwitch* m_memory = nullptr;
    QLabel* m_memoryNote = nullptr;
    QWidget* m_warning = nullptr;
    QLabel* m_warningText = nullptr;
    PickerCapsuleButton* m_start = nullptr;
    QLabel* m_footerHint = nullptr;
    int m_refreshes = 0;
    QSize m_fitting;
};
