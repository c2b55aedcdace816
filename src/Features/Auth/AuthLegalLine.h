#pragma once

#include <QLabel>

#include <optional>
#include <utility>
#include <vector>

class UrlOpener;

// "Продолжая, вы принимаете Условия и Политику конфиденциальности" with the two words linking to
// the server's terms and privacy pages (the REST base address followed by "/terms" and
// "/privacy"). The localized template carries its links in Markdown form; a template that cannot
// be read that way is shown as plain text exactly as built, without links. A clicked link is
// handed to the URL opener, which opens http and https addresses only.
class AuthLegalLine : public QLabel
{
    Q_OBJECT

public:
    AuthLegalLine(UrlOpener& opener, const QString& apiBaseURL, QWidget* parent = nullptr);

    // The localized template with the base address filled in.
    static QString sourceText(const QString& apiBaseURL);
    // Inline Markdown links "[text](target)" as HTML; every other character is literal text.
    // Nothing when a bracket does not belong to a complete link.
    static std::optional<QString> linksToHtml(const QString& markdown, const QColor& linkColor);

    // The link targets in the order shown (none when shown as plain text).
    QStringList linkTargets() const { return m_targets; }

    // The text's height at a width. A layout asks the same few widths again and again, and each
    // answer lays out the whole text document: the last few answers are kept until the look changes.
    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    void openLink(const QString& link);

    UrlOpener& m_opener;
    QStringList m_targets;
    mutable std::vector<std::pair<int, int>> m_heights;
};
