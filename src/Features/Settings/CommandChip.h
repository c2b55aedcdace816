#pragma once

#include <QWidget>

class Clipboard;
class QLabel;
class QPushButton;

// One shell command on a dark strip, after a "$ " prompt, with a button that copies the command
// (without the prompt) to the clipboard. The label reads "Скопировано" for 1.5 s after each press.
// A command wider than the strip stays on one line and is cut at the end.
class CommandChip : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kResetMs = 1500;

    CommandChip(QString command, Clipboard& clipboard, QWidget* parent = nullptr);

    const QString& command() const { return m_command; }
    bool copied() const { return m_copied; }
    QPushButton* copyButton() const { return m_copy; }
    QLabel* text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void copy();
    void setCopied(bool copied);
    void showTexts();

    QString m_command;
    Clipboard& m_clipboard;
    QLabel* m_text;
    QPushButton* m_copy;
    bool m_copied = false;
};
