#pragma once

#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

class FakeClipboard;
class SecretaryScreenView;
class SecretaryStore;

// The meetings section over an in-memory meeting service with sample meetings, at the main
// window's content size: the list, or the page of one meeting.
class SecretaryPreviewHost : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{1100, 840};

    explicit SecretaryPreviewHost(const std::optional<QString>& openMeetingID = std::nullopt,
                                  QWidget* parent = nullptr);
    ~SecretaryPreviewHost() override;

    SecretaryStore& store() { return *m_store; }
    SecretaryScreenView* screen() const { return m_screen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<FakeClipboard> m_clipboard;
    std::unique_ptr<SecretaryStore> m_store;
    SecretaryScreenView* m_screen = nullptr;
};
