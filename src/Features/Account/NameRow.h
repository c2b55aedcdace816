#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class AccountViewModel;
class ActivitySpinner;
class DSLabel;
class QLabel;
class QLineEdit;
class QStackedWidget;

// The account's name, edited in place: a click anywhere on the row focuses the field, and the
// name is saved whenever the field loses the focus (Return, a click elsewhere). A blank name or
// the saved one sends nothing; while a change is on its way the field is disabled and a spinner
// stands in for the pencil; a failure shows in red under the row until the next change starts.
class NameRow : public QWidget
{
    Q_OBJECT

public:
    explicit NameRow(AccountViewModel& viewModel, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    bool isSaving() const { return m_isSaving; }
    std::optional<QString> error() const { return m_error; }

    // Saves the field's text when it differs from the saved name; run on every loss of focus.
    void commit();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString saved() const;
    QCoro::Task<> save(QString name);
    void setSaving(bool saving);
    void setError(std::optional<QString> error);
    void render();

    QPointer<AccountViewModel> m_viewModel;
    QLineEdit* m_field;
    QStackedWidget* m_indicator;
    QLabel* m_pencil;
    ActivitySpinner* m_spinner;
    DSLabel* m_errorLine;
    bool m_isSaving = false;
    bool m_focused = false;
    std::optional<QString> m_error;
};
