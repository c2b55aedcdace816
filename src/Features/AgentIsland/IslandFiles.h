#pragma once

#include "Features/AgentIsland/IslandWidgets.h"
#include "Shared/Styles/DSAnimation.h"

#include <QPainterPath>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class AgentFace;
class DSTransformEffect;
class QHBoxLayout;
class QVBoxLayout;
class QVariantAnimation;

// The round, faint icon button of the input bar, brighter while the pointer rests on it.
class GhostButton : public IslandButton
{
    Q_OBJECT

public:
    GhostButton(Symbol symbol, const QString& help, QWidget* parent = nullptr);
};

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
    // The widest the name may be.
    int nameWidth() const { return m_nameWidth; }
    void setNameWidth(int width);
    // The room the name has now, on its way to its width.
    void setNameRoom(int room);

private:
    QString m_path;
    QString m_badge;
    int m_nameWidth;
    IslandText* m_name = nullptr;
};

// One place in the files strip, holding a chip or the counter. It comes in from no width and
// goes out to none, its content fading (and a chip scaling) with it, and a chip's name follows a
// new width, all along the curve it is given. It hides itself once gone.
class StripEntry : public QWidget
{
    Q_OBJECT

public:
    StripEntry(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return m_content; }
    FileChip* chip() const;
    bool isLeaving() const { return m_leaving; }
    // 0 gone, 1 whole.
    qreal presence() const { return m_presence; }
    // The content's opacity and scale as drawn.
    qreal opacity() const;
    qreal scale() const;
    // Comes in from where it is (from nothing for a new entry), along the curve; at once without.
    void enter(const std::optional<DSAnimation>& curve);
    void leave(const std::optional<DSAnimation>& curve);
    // The chip's name takes this width.
    void setNameWidth(int width, const std::optional<DSAnimation>& curve);
    // Its motion, none at rest; its time drives it.
    QVariantAnimation* motion() const;

    QSize sizeHint() const override;

signals:
    // It went out and hid itself.
    void gone();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void moveTo(qreal presence, int room, const std::optional<DSAnimation>& curve);
    void step(qreal t);
    void settled();
    void placeContent();

    QWidget* m_content;
    DSTransformEffect* m_effect = nullptr;
    QVariantAnimation* m_run;
    DSAnimation m_curve;
    qreal m_presence = 0;
    qreal m_presenceFrom = 0;
    qreal m_presenceTo = 0;
    qreal m_room = 0;
    qreal m_roomFrom = 0;
    qreal m_roomTo = 0;
    bool m_leaving = false;
};

// The list of all attached files, in a popover under the counter with its arrow on its top edge
// pointing at it. Cut to its outline, so it needs no compositor.
class FilesPopover : public QWidget
{
    Q_OBJECT

public:
    static constexpr int arrowHeight = 8;
    static constexpr int arrowWidth = 16;

    explicit FilesPopover(QWidget* parent = nullptr);

    QVBoxLayout* column() const { return m_column; }
    // Places it under the rectangle (global), the arrow's tip on its bottom edge's middle, and
    // inside the screen.
    void pointAt(const QRect& anchor);
    // The arrow's tip, in its own coordinates.
    QPoint arrowTip() const { return {m_arrowX, 0}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPainterPath outline() const;

    QVBoxLayout* m_column;
    int m_arrowX = 0;
};

// The attached files: a chip for each of one or two, or the first one's chip and a counter
// "+n" that opens a list of them all. Removing asks the owner.
class FilesStrip : public QWidget
{
    Q_OBJECT

public:
    explicit FilesStrip(std::function<void(const QString& path)> onRemove, QWidget* parent = nullptr);
    ~FilesStrip() override;

    // Every change on screen moves along an ease-out of 0.2 s.
    void setFiles(const QStringList& files);
    // The chips shown, in order, without those going out.
    QList<FileChip*> chips() const;
    // The entries going out, still drawn.
    QList<StripEntry*> leaving() const;
    StripEntry* entryOf(const QWidget* content) const;
    // The counter, or none with fewer than three files.
    IslandButton* counter() const;
    bool isListShown() const;
    FilesPopover* list() const { return m_list; }
    QList<FileChip*> listedChips() const;
    void setListShown(bool shown);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void rebuildList();
    void lightCounter();
    StripEntry* addEntry(QWidget* content, int index, const std::optional<DSAnimation>& curve);
    void updateCounter(const std::optional<DSAnimation>& curve);
    // Out of sight once no file is attached and nothing is still going out.
    void hideWhenEmpty();

    std::function<void(const QString&)> m_onRemove;
    QStringList m_files;
    bool m_built = false;
    QHBoxLayout* m_row;
    // The chips' entries in order, without those going out.
    QList<StripEntry*> m_entries;
    StripEntry* m_counterEntry = nullptr;
    IslandButton* m_counter = nullptr;
    FilesPopover* m_list = nullptr;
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
