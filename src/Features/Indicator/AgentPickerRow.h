#pragma once

#include "Services/CodingAgents/Choice/KesBrainSettings.h"

#include <QWidget>

class PickerBadge;
class PickerCapsuleButton;
class PickerDot;
class PickerFade;
class PickerSpinner;
class QLabel;

// One agent of the picker card: its letter badge, name and one-line description, and at the right
// the status view (a spinner while it is checked, "Готов", the sign-in button, the install link,
// "Не запускается" with the reason in place of the description, or "Скоро"). A click anywhere on a ready row
// chooses it; the row is drawn selected only while it is ready and chosen, fading in and out over 0.15 s. An
// agent that is not supported is drawn faint.
class AgentPickerRow : public QWidget
{
    Q_OBJECT

public:
    struct State
    {
        KesBrainStatus status = KesBrainStatus::checking;
        bool selected = false;
        // Its sign-in is awaited (only looked at while it needs one).
        bool waiting = false;
        // Why its program does not start, shown in place of its description while it is broken.
        QString problem;
    };

    explicit AgentPickerRow(const KesBrainOption& option, QWidget* parent = nullptr);

    // Draws the state; animated changes of the selected look fade.
    void render(const State& state, bool animated);

    KesBrainKind kind() const { return m_kind; }
    const State& state() const { return m_state; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    // What the status view shows: the spinner, the dot and its colour, the status text, the buttons.
    PickerSpinner* spinner() const { return m_spinner; }
    PickerDot* dot() const { return m_dot; }
    QLabel* statusLabel() const { return m_statusText; }
    PickerCapsuleButton* signInButton() const { return m_signIn; }
    PickerCapsuleButton* installLink() const { return m_install; }
    // 0 drawn unselected, 1 selected; between while it fades.
    qreal selectedLook() const;

Q_SIGNALS:
    // A ready row was clicked.
    void chosen();
    void signInRequested();
    void installRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildStatusView(QWidget* statusView);

    KesBrainKind m_kind;
    State m_state;
    PickerFade* m_selected = nullptr;
    PickerBadge* m_badge = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_subtitle = nullptr;
    QString m_description;
    PickerSpinner* m_spinner = nullptr;
    PickerDot* m_dot = nullptr;
    QLabel* m_statusText = nullptr;
    PickerCapsuleButton* m_signIn = nullptr;
    PickerCapsuleButton* m_install = nullptr;
};
