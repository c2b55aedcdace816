/*
 * Opens one of two editor sheets and passes what it saves to the matching store. The edit methods
 * first record the subject, with nullopt standing for a new item, and then present the sheet; the
 * builder given to its presenter reads that record to fill the editor. This order matters, because
 * a builder run earlier would pick up the previous subject.
 */
#include "Features/MyStyle/MyStyleEditors.h"

#include "Features/MyStyle/Commands/CommandEditorSheet.h"
#include "Features/MyStyle/Commands/VoiceCommandsViewModel.h"
#include "Features/MyStyle/Dictionary/DictionaryEntrySheet.h"
#include "Features/MyStyle/Dictionary/DictionaryStore.h"
#include "Features/MyStyle/MyStyleStores.h"
#include "Shared/Styles/Controls/DSSheetPresenter.h"

MyStyleEditors::MyStyleEditors(QWidget* host, MyStyleStores& stores)
    : QObject(host), m_stores(stores),
      m_commandSheet(new DSSheetPresenter(host, CommandEditorSheet::kWidth, std::nullopt,
                                          [this] { return buildCommandEditor(); })),
      m_dictionarySheet(new DSSheetPresenter(host, DictionaryEntrySheet::kWidth, std::nullopt,
                                             [this] { return buildDictionaryEditor(); }))
{}

void MyStyleEditors::editCommand(const std::optional<CommandRecord>& command)
{
    m_command = command;
    m_commandSheet->setPresented(true);
}

void MyStyleEditors::editDictionaryEntry(const std::optional<DictionaryEntry>& entry)
{
    m_entry = entry;
    m_dictionarySheet->setPresented(true);
}

QWidget* MyStyleEditors::buildCommandEditor()
{
    // The callbacks capture this copy, so a later editCommand that replaces m_command does not
    // change what this editor saves.
    const std::optional<CommandRecord> command = m_command;
    VoiceCommandsViewModel* commands = &m_stores.commands();
    QPointer<DSSheetPresenter> sheet = m_commandSheet;
    return new CommandEditorSheet(
        command,
        [commands, command](const QString& displayName, const QString& description) {
            if (command) {
                commands->update(*command, displayName, description);
            } else {
                commands->create(displayName, description);
            }
        },
        [sheet] {
            // The presenter is held weakly, so closing does nothing once it has been destroyed.
            if (sheet) {
                sheet->setPresented(false);
            }
        });
}

QWidget* MyStyleEditors::buildDictionaryEditor()
{
    const std::optional<DictionaryEntry> entry = m_entry;
    DictionaryStore* dictionary = &m_stores.dictionary();
    QPointer<DSSheetPresenter> sheet = m_dictionarySheet;
    return new DictionaryEntrySheet(
        entry,
        [dictionary, entry](const QString& heard, const QString& replacement, DictionaryEntry::Kind kind) {
            if (!entry) {
                dictionary->create(heard, replacement, kind);
                return;
            }
            // The id and the switch come from the entry the sheet was opened with, the rest from
            // its fields: editing the phrase of a switched-off entry leaves it off.
            DictionaryEntry edited{entry->id, heard, replacement, kind, entry->isEnabled};
            dictionary->update(edited);
        },
        [sheet] {
            if (sheet) {
                sheet->setPresented(false);
            }
        });
}
