#pragma once

#include "Models/Commands/CommandRecord.h"
#include "Services/Dictionary/DictionaryEntry.h"

#include <QObject>
#include <QPointer>

#include <optional>

class DSSheetPresenter;
class MyStyleStores;
class QWidget;

// The two sheets the "Мой стиль" screen asks its window for: the command editor and the
// dictionary entry editor, presented over the host. A saved sheet becomes a creation or an update
// of the matching store; the sheet does not wait for it.
class MyStyleEditors : public QObject
{
    Q_OBJECT

public:
    MyStyleEditors(QWidget* host, MyStyleStores& stores);

    // No command: a new one.
    void editCommand(const std::optional<CommandRecord>& command);
    // No entry: a new one.
    void editDictionaryEntry(const std::optional<DictionaryEntry>& entry);
    DSSheetPresenter* commandSheet() const { return m_commandSheet; }
    DSSheetPresenter* dictionarySheet() const { return m_dictionarySheet; }

private:
    QWidget* buildCommandEditor();
    QWidget* buildDictionaryEditor();

    MyStyleStores& m_stores;
    std::optional<CommandRecord> m_command;
    std::optional<DictionaryEntry> m_entry;
    DSSheetPresenter* m_commandSheet;
    DSSheetPresenter* m_dictionarySheet;
};
