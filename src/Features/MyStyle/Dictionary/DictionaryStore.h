#pragma once

#include "Services/Dictionary/DictionaryEntry.h"
#include "Services/Dictionary/DictionaryProviding.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <memory>

// The personal dictionary for its tab: the entries as the server has them, loaded once per store.
// Edits, switches and deletions show at once and are undone when the server refuses, each undoing
// only the entry it changed; a creation waits for the server's entry. Main thread only.
class DictionaryStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<DictionaryEntry> entries READ entries NOTIFY entriesChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorMessageChanged)

public:
    // Without a provider every operation does nothing.
    DictionaryStore(std::unique_ptr<DictionaryProviding> provider, bool isMock = false,
                    QObject* parent = nullptr);
    ~DictionaryStore() override;

    QList<DictionaryEntry> entries() const { return m_entries; }
    bool isLoading() const { return m_isLoading; }
    QString errorMessage() const { return m_errorMessage; }
    bool isMock() const { return m_isMock; }

    QCoro::Task<> loadIfNeeded();
    QCoro::Task<> load();
    // The texts go to the server as given.
    QCoro::Task<> create(QString heard, QString replacement, DictionaryEntry::Kind kind);
    QCoro::Task<> update(DictionaryEntry entry);
    QCoro::Task<> toggle(DictionaryEntry entry);
    // A refused deletion puts the entry back where it stood.
    QCoro::Task<> remove(DictionaryEntry entry);

    // The words for a refusal: the two the server names, else the fallback.
    static QString message(const DictionaryProviding::Error& error, const QString& fallback);

signals:
    void entriesChanged(const QList<DictionaryEntry>& entries);
    void isLoadingChanged(bool isLoading);
    void errorMessageChanged(const QString& errorMessage);

private:
    void setEntries(QList<DictionaryEntry> entries);
    void setLoading(bool loading);
    void setErrorMessage(const QString& message);
    qsizetype indexOf(const QString& id) const;

    // Shared with the operations under way, which may outlive the store.
    std::shared_ptr<DictionaryProviding> m_provider;
    bool m_isMock;
    QList<DictionaryEntry> m_entries;
    bool m_isLoading = false;
    QString m_errorMessage;
    bool m_loaded = false;
};
