#pragma once

#include <QWidget>

class DSComponentsPlayground;
class DSMotionPlayground;
class DSSegmented;
class QVBoxLayout;

// The root of the design playground window: the page switch ("Анимации", "Компоненты") above
// the selected page, on the window colour. Switching builds the chosen page anew and discards
// the one that is left, with its state.
class DSPlayground : public QWidget
{
    Q_OBJECT

public:
    enum class Page
    {
        motion,
        components
    };

    static constexpr int kSwitchInset = 10;

    explicit DSPlayground(QWidget* parent = nullptr);

    Page page() const { return m_page; }
    void setPage(Page page);
    DSSegmented* pageSwitch() const { return m_switch; }
    // The page on show: a DSMotionPlayground or a DSComponentsPlayground.
    QWidget* currentPage() const { return m_current; }
    DSMotionPlayground* motionPage() const;
    DSComponentsPlayground* componentsPage() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showPage();

    Page m_page = Page::motion;
    DSSegmented* m_switch;
    QVBoxLayout* m_column;
    QWidget* m_current = nullptr;
};
