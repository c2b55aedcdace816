#pragma once

#include <QByteArray>
#include <QMainWindow>

class QStackedWidget;

// The main window "main": titled "Kestro", 1080 x 680 by default. It shows one screen at a time
// (sign-in, first-run wizard or the main view); closing it hides it and the application keeps
// running in the tray. Ctrl+Q in it asks to quit: without a tray (a stock GNOME desktop) that is
// the way out.
class RootWindow : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr QSize defaultSize{1080, 680};

    explicit RootWindow(QWidget* parent = nullptr);

    // Shows the widget as the window's content; the window takes ownership.
    void setScreen(QWidget* screen);
    QWidget* currentScreen() const;

    // Shows, raises and activates the window; a window closed to the tray comes back where and how
    // the user left it (its place, its size, maximised or not).
    void bringToFront();

signals:
    // The window came on screen (also after it was closed) or left it.
    void shown();
    void hidden();
    void quitRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QStackedWidget* m_stack;
    // The window's place, size and state when it was last closed; empty until then.
    QByteArray m_leftAs;
};
