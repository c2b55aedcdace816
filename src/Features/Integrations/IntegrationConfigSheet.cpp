#include "Features/Integrations/IntegrationConfigSheet.h"

#include "Shared/Components/D2Toggle.h"
#include "Shared/Extensions/KSColors.h"
#include "Shared/Extensions/KSFont.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

using Kind = IntegrationConfigField::Kind;

constexpr int kNumberTextWidth = 120;
constexpr int kPickerWidth = 180;

QLabel* sheetText(const QString& value, const QFont& font, const QColor& color, QWidget* parent = nullptr)
{
    auto* label = new QLabel(value, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

QLineEdit* textField(int margin)
{
    auto* field = new QLineEdit;
    field->setFont(KSFont::ksBody());
    field->setStyleSheet(QStringLiteral("QLineEdit { background: #FFFFFF; border: 1px solid %1;"
                                        " border-radius: 8px; padding: %2px; }")
                             .arg(KSColors::ksBorder().name())
                             .arg(margin - 1));
    return field;
}

} // namespace

IntegrationConfigSheet::IntegrationConfigSheet(const QString& title, const QJsonObject& schema,
                                               const QJsonObject& initialConfig, QWidget* parent)
    : QWidget(parent), m_fields(IntegrationConfigForm::fields(schema)), m_form(initialConfig)
{
    setFixedSize(kSize);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addWidget(sheetText(tr("Настройки: ") + title, KSFont::ksSubtitle(), KSColors::ksText(), this));
    if (m_fields.isEmpty()) {
        layout->addWidget(
            sheetText(tr("Для этой интеграции нет настроек."), KSFont::ksBody(), KSColors::ksMuted(), this));
        layout->addStretch(1);
    } else {
        layout->addWidget(buildForm(), 1);
    }
    layout->addWidget(buildFooter());
}

QWidget* IntegrationConfigSheet::control(const QString& id) const
{
    return m_controls.value(id);
}

QWidget* IntegrationConfigSheet::buildForm()
{
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    for (const IntegrationConfigField& field : std::as_const(m_fields)) {
        column->addWidget(buildRow(field));
    }
    column->addStretch(1);
    // The frame keeps its size; a schema with more rows than fit scrolls inside it.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (QWidget* surface : {static_cast<QWidget*>(scroll), scroll->viewport(), rows}) {
        QPalette palette = surface->palette();
        palette.setColor(QPalette::Window, KSColors::ksBackground());
        surface->setPalette(palette);
    }
    scroll->setWidget(rows);
    return scroll;
}

QWidget* IntegrationConfigSheet::titled(const IntegrationConfigField& field, QWidget* control)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sheetText(field.title, KSFont::ksBody(), KSColors::ksText(), row), 1);
    layout->addWidget(control, 0, Qt::AlignVCenter);
    m_controls.insert(field.id, control);
    return row;
}

QWidget* IntegrationConfigSheet::buildRow(const IntegrationConfigField& field)
{
    const QString id = field.id;
    switch (field.kind) {
    case Kind::boolean: {
        auto* toggle = new D2Toggle(m_form.boolValue(id));
        toggle->setAccessibleName(field.title);
        connect(toggle, &D2Toggle::toggled, this, [this, id](bool on) { m_form.setBool(id, on); });
        return titled(field, toggle);
    }
    case Kind::number: {
        auto* input = textField(8);
        input->setFixedWidth(kNumberTextWidth + 2 * 8);
        input->setText(m_form.numberText(id));
        connect(input, &QLineEdit::textEdited, this,
                [this, id](const QString& typed) { m_form.setNumberText(id, typed); });
        return titled(field, input);
    }
    case Kind::stringEnum: {
        auto* picker = new QComboBox;
        picker->setFixedWidth(kPickerWidth);
        picker->addItems(field.options);
        const QString selected = m_form.selectedOption(field);
        const int index = field.options.indexOf(selected);
        picker->setCurrentIndex(index);
        if (index < 0) {
            // A stored value outside the options stays selected; no option shows as chosen.
            picker->setPlaceholderText(selected);
        }
        connect(picker, &QComboBox::activated, this,
                [this, id, picker](int chosen) { m_form.select(id, picker->itemText(chosen)); });
        return titled(field, picker);
    }
    case Kind::string:
        break;
    }
    auto* input = textField(10);
    if (field.secret) {
        input->setEchoMode(QLineEdit::Password);
    }
    input->setText(m_form.text(id));
    connect(input, &QLineEdit::textEdited, this,
            [this, id](const QString& typed) { m_form.setText(id, typed); });
    m_controls.insert(id, input);
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(sheetText(field.title, KSFont::ksBody(), KSColors::ksText(), row));
    layout->addWidget(input);
    return row;
}

QWidget* IntegrationConfigSheet::buildFooter()
{
    auto* footer = new QWidget(this);
    auto* cancel = new QPushButton(tr("Отмена"), footer);
    cancel->setFont(KSFont::ksBodyMedium());
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1;"
                                         " padding: 0; }")
                              .arg(KSColors::ksMuted().name()));
    auto* save = new QPushButton(tr("Сохранить"), footer);
    save->setFont(KSFont::ksBodyMedium());
    save->setCursor(Qt::PointingHandCursor);
    save->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid %1; border-radius: 8px;"
                                       " background: transparent; color: %1; padding: 5px 13px; }")
                            .arg(KSColors::ksAccent().name()));
    connect(cancel, &QPushButton::clicked, this, &IntegrationConfigSheet::dismissRequested);
    connect(save, &QPushButton::clicked, this, [this] {
        emit saveRequested(m_form.savedConfig());
        emit dismissRequested();
    });
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(cancel);
    layout->addStretch(1);
    layout->addWidget(save);
    m_cancel = cancel;
    m_save = save;
    return footer;
}

void IntegrationConfigSheet::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), KSColors::ksBackground());
}
