#include "App/PreviewHostRootView.h"

PreviewHostRootView::PreviewHostRootView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(1, 1);
}
