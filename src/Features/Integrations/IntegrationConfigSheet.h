#pragma once

#include "Features/Integrations/IntegrationConfigField.h"
#include "Features/Integrations/IntegrationConfigForm.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QWidget>

class QAbstractButton;

// The settings sheet of one integration, 460 x 360: "Настройки: " and the integration's name,
// one row per field of its settings schema (or a line saying there is nothing to set), and
// Cancel and Save. Every change of a control goes into the working copy at once; Save hands the
// working copy over (saveRequested) and then asks to be closed, Cancel only asks to be closed.
// Rows that do not fit scroll inside the fixed frame. Secret fields are typed masked and never
// shown back in the clear. The sheet knows nothing of the server: whoever presents it stores the
// settings and closes it. Main thread only.
class IntegrationConfigSheet : public QWidget
{
    Q_OBJECT

public:
    static constexpr QSize kSize{460, 360};

    IntegrationConfigSheet(const QString& title, const QJsonObject& schema, const QJsonObject& initialConfig,
                           QWidget* parent = nullptr);

    const QList<IntegrationConfigField>& fields() const { return m_fields; }
    const IntegrationConfigForm& form() const { return m_form; }
    // The control of a field, by the field's id (null for an unknown id).
    QWidget* control(const QString& id) const;
    QAbstractButton* cancelButton() const { return m_cancel; }
    QAbstractButton* saveButton() const { return m_save; }

signals:
    void saveRequested(const QJsonObject& config);
    void dismissRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildForm();
    QWidget* buildRow(const IntegrationConfigField& field);
    QWidget* buildFooter();
    QWidget* titled(const IntegrationConfigField& field, QWidget* control);

    QList<IntegrationConfigField> m_fields;
    IntegrationConfigForm m_form;
    QHash<QString, QWidget*> m_controls;
    QAbstractButton* m_cancel = nullptr;
    QAbstractButton* m_save = nullptr;
};
