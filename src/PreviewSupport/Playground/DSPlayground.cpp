#include "PreviewSupport/Playground/DSPlayground.h"

#include "PreviewSupport/Playground/DSComponentsPlayground.h"
#include "PreviewSupport/Playground/DSMotionPlayground.h"
#include "Shared/Styles/Controls/DSSegmented.h"
#include "Shared/Styles/DSColors.h"

#include <QPainter>
#include <QVBoxLayout>

DSPlayground::DSPlayground(QWidget* parent)
    : QWidget(parent), m_switch(new DSSegmented({{int(Page::motion), QStringLiteral("Анимации")},
                                                 {int(Page::components), QStringLiteral("Компоненты")}},
                                                int(Page::motion), this)),
      m_column(new QVBoxLayout(this))
{
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    auto* switchRow = new QVBoxLayout;
    switchRow->setContentsMargins(kSwitchInset, kSwitchInset, kSwitchInset, kSwitchInset);
    switchRow->addWidget(m_switch, 0, Qt::AlignHCenter);
    m_column->addLayout(switchRow);
    connect(m_switch, &DSSegmented::selectionChanged, this,
            [this](const QVariant& value) { setPage(Page(value.toInt())); });
    showPage();
}

void DSPlayground::setPage(Page page)
{
    m_switch->setSelection(int(page));
    if (page == m_page && m_current) {
        return;
    }
    m_page = page;
    showPage();
}

DSMotionPlayground* DSPlayground::motionPage() const
{
    return qobject_cast<DSMotionPlayground*>(m_current);
}

DSComponentsPlayground* DSPlayground::componentsPage() const
{
    return qobject_cast<DSComponentsPlayground*>(m_current);
}

void DSPlayground::showPage()
{
    delete m_current;
    if (m_page == Page::motion) {
        m_current = new DSMotionPlayground(this);
    } else {
        m_current = new DSComponentsPlayground(this);
        m_current->setFixedSize(DSMotionPlayground::kPageSize);
    }
    m_column->addWidget(m_current, 1, Qt::AlignHCenter | Qt::AlignTop);
    m_current->show();
}

void DSPlayground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), DSColors::dsWindow());
}
