#pragma once

#include "Features/AgentIsland/IslandWidgets.h"

#include <QStringList>

class FilesStrip;
class QLineEdit;

// The open island's input bar: the attach button, the chips of the attached files, the text field
// and the send button. It holds the typed text and the files until they leave as one message
// (Return or the send button), which needs text with content or a file. A click on the field asks
// for the keyboard; Escape, leaving the field or sending gives it back.
class IslandInputBar : public IslandSurface
{
    Q_OBJECT

public:
    explicit IslandInputBar(QWidget* parent = nullptr);

    QStringList files() const { return m_files; }
    // Appends each path not attached yet, in order.
    void add(const QStringList& paths);
    void removeFile(const QString& path);
    // Any text at all, spaces alone included: it keeps the island open.
    bool hasText() const;
    bool isFocused() const { return m_focused; }
    bool canSend() const;
    // Sends the typed text and the files as one message, then empties both.
    void submit();
    // Puts the keyboard focus into the field and asks for the keyboard (a file was dropped).
    void focusField();
    // Takes the focus from the field and gives the keyboard back; text and files stay.
    void releaseField();
    // Whether the text has more than tabs and space separators; line breaks count as content.
    static bool hasContent(const QString& text);

    QLineEdit& input() { return *m_input; }
    IslandButton& sendButton() { return *m_send; }
    FilesStrip& filesStrip() { return *m_filesStrip; }

signals:
    // The text, the files or the field's focus changed.
    void changed();
    void sent(const QString& text, const QStringList& files);
    void attachClicked();
    // The field was clicked: the panel lets it take the keyboard.
    void wantsKeyboard();
    // The field let the keyboard go.
    void keyboardDone();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFocused(bool focused);
    void refresh();

    QStringList m_files;
    bool m_focused = false;
    FilesStrip* m_filesStrip = nullptr;
    QLineEdit* m_input = nullptr;
    IslandButton* m_send = nullptr;
};
