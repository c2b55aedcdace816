#pragma once

#include "Services/Dictionary/DictionaryEntry.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DictionaryStore;
class DSLabel;
class QLineEdit;
class QAbstractButton;
class QVBoxLayout;

// The dictionary tab of the "Мой стиль" screen: the store's error with "Повторить", the search
// field and the table of entries (loading, empty, nothing found, or the rows), and a footnote.
// Loads the store when it is shown; editing an entry is the caller's to present.
class DictionaryTabView : public QWidget
{
    Q_OBJECT

public:
    using EditAction = std::function<void(const DictionaryEntry&)>;

    DictionaryTabView(DictionaryStore& store, EditAction onEdit, QWidget* parent = nullptr);

    QString query() const;
    void setQuery(const QString& query);
    QLineEdit* searchField() const { return m_search; }
    QAbstractButton* clearButton() const { return m_clear; }
    // The ids of the entries the table shows, in order.
    QStringList shownIds() const;
    // What the table shows in place of rows, empty while rows show.
    QString placeholderText() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildErrorStrip();
    QWidget* buildSearchField();
    QWidget* buildTable();
    void renderError();
    void renderTable();

    QPointer<DictionaryStore> m_store;
    EditAction m_onEdit;
    QWidget* m_errorStrip;
    DSLabel* m_errorText;
    QLineEdit* m_search;
    QAbstractButton* m_clear;
    QVBoxLayout* m_rows;
    QStringList m_shownIds;
    QString m_placeholder;
};
