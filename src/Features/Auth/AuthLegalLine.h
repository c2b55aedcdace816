#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <optional>
#include <utility>
#include <vector>

class UrlOpener;

// "Продолжая, вы принимаете Условия и Политику конфиденциальности" with the two words linking to
// the server's terms and privacy pages (the REST base address followed by "/terms" and
// "/privacy"). The localized template carries its links in Markdown form; a template that cannot
// be read that way is shown as plain text exactly as built, without links. The text is always
// literal: only the links' ranges are told apart. A link is followed by a click, or by Tab to it
// and Enter or Space; it is handed to the URL opener, which opens http and https addresses only.
//
// The text is laid out in one layout kept for the line's life, again only for a width it has not
// been laid out at: a layout asks the same few widths again and again, and the last few heights
// are kept until the look changes.
class AuthLegalLine : public QWidget
{
    Q_OBJECT

public:
    struct Link
    {
        int start = 0;
        int length = 0;
        QString target;

        bool operator==(const Link&) const = default;
    };
    struct Shown
    {
        QString text;
        QList<Link> links;

        bool operator==(const Shown&) const = default;
    };

    AuthLegalLine(UrlOpener& opener, const QString& apiBaseURL, QWidget* parent = nullptr);

    // The localized template with the base address filled in.
    static QString sourceText(const QString& apiBaseURL);
    // Inline Markdown links "[text](target)" as the text read with the ranges of its links; every
    // other character is literal text. Nothing when a bracket does not belong to a complete link.
    static std::optional<Shown> readLinks(const QString& markdown);

    // What the reader sees.
    QString shownText() const { return m_shown.text; }
    // The link targets in the order shown (none when shown as plain text).
    QStringList linkTargets() const;
    // Where a link's text is drawn, for the line's current width.
    QList<QRectF> linkBounds(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void linkActivated(const QString& target);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Hints
    {
        QSize size;
        QSize minimum;
    };

    void setUpLayout();
    // Lays the text out in lines `width` wide (on one line when negative); their size.
    QSizeF layOutLines(qreal width) const;
    void layOutAtContentsWidth() const;
    const Hints& hints() const;
    std::optional<int> linkAt(const QPointF& position) const;
    void openLink(const QString& link);

    UrlOpener& m_opener;
    Shown m_shown;
    mutable QTextLayout m_layout;
    struct LaidOut
    {
        qreal width = 0;
        QSizeF size;
    };
    mutable std::optional<LaidOut> m_laidOut;
    mutable std::vector<std::pair<int, int>> m_heights;
    mutable std::optional<Hints> m_hints;
    std::optional<int> m_pressedLink;
    // The link Tab has moved to, drawn with a focus frame while the line has the focus.
    std::optional<int> m_focusedLink;
};
