#pragma once

#include "Features/AgentIsland/IslandWidgets.h"

#include <QStringList>
#include <QWidget>

#include <functional>

class AgentFace;
class QHBoxLayout;

// The round, faint icon button of the input bar, brighter while the pointer rests on it.
IslandButton* makeGhostButton(IslandButton::Symbol symbol, const QString& help, QWidget* parent);

// The agent's face over a soft lavender glow (a radial gradient fading out at `glowRadius`).
class GlowedFace : public QWidget
{
    Q_OBJECT

public:
    GlowedFace(int faceSize, QSize frame, qreal glowRadius, QWidget* parent = nullptr);

    AgentFace& face() { return *m_face; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AgentFace* m_face;
    qreal m_glowRadius;
};

// One attached file or folder: a coloured badge of its kind, its name cut in the middle and a
// remove button. The chip only asks to be removed.
class FileChip : public IslandSurface
{
    Q_OBJECT

public:
    FileChip(const QString& path, int nameWidth, std::function<void()> onRemove, QWidget* parent = nullptr);

    // "ПАПКА" for a folder, "ФАЙЛ" without an extension, else the last extension in upper case.
    static QString kind(const QString& path);
    QString path() const { return m_path; }
    QString badge() const { return m_badge; }
    int nameWidth() const { return m_nameWidth; }

private:
    QString m_path;
    QString m_badge;
    int m_nameWidth;
};

// The attached files: a chip for each of one or two, or the first one's chip and a counter
// "+n" that opens a list of them all. Removing asks the owner.
class FilesStrip : public QWidget
{
    Q_OBJECT

public:
    explicit FilesStrip(std::function<void(const QString& path)> onRemove, QWidget* parent = nullptr);

    void setFiles(const QStringList& files);
    QList<FileChip*> chips() const;
    // The counter, or none with fewer than three files.
    IslandButton* counter() const { return m_counter; }
    bool isListShown() const;
    QList<FileChip*> listedChips() const;
    void setListShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void rebuildList();
    void lightCounter();

    std::function<void(const QString&)> m_onRemove;
    QStringList m_files;
    QHBoxLayout* m_row;
    IslandButton* m_counter = nullptr;
    QWidget* m_list = nullptr;
};

// What the island shows while files are dragged over it: the surprised face, the call to let go,
// the project the file will serve and the kinds it takes.
class DropZone : public IslandSurface
{
    Q_OBJECT

public:
    explicit DropZone(QWidget* parent = nullptr);

    void setProject(const QString& project);
    QString sentence() const { return m_sentence->text(); }
    AgentFace& face() { return *m_face; }

private:
    AgentFace* m_face;
    IslandText* m_sentence;
};
