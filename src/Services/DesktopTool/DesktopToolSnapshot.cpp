#include "Services/DesktopTool/DesktopToolSnapshot.h"

#include "Core/Base/GraphemeCount.h"
#include "Core/Base/LenientJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <limits>

namespace {

constexpr int kLabelGraphemes = 160;
constexpr int kCellGraphemes = 80;
constexpr int kTitleGraphemes = 60;
constexpr int kTitlesShown = 8;

// The entries of an array whose entries are all of the wanted kind; none otherwise.
QJsonArray uniformArray(const QJsonValue& value, QJsonValue::Type type)
{
    if (!value.isArray()) {
        return {};
    }
    const QJsonArray array = value.toArray();
    for (const QJsonValue& entry : array) {
        if (entry.type() != type) {
            return {};
        }
    }
    return array;
}

QString quoted(const QString& text, int graphemes)
{
    return QLatin1Char('"') + leftGraphemes(text, graphemes) + QLatin1Char('"');
}

} // namespace

DesktopToolSnapshot DesktopToolSnapshot::read(const QJsonObject& root)
{
    DesktopToolSnapshot snapshot;
    snapshot.walk(root, 0);
    return snapshot;
}

void DesktopToolSnapshot::walk(const QJsonObject& node, int depth)
{
    const QString role = LenientJson::string(node, QLatin1StringView("role")).value_or(QStringLiteral("?"));
    if (role == QLatin1String("window") && !m_windowTitle) {
        m_windowTitle = LenientJson::string(node, QLatin1StringView("name"));
        m_windowFrame = frame(node.value(QLatin1String("bounds")));
    }
    std::optional<QString> label = LenientJson::string(node, QLatin1StringView("name"));
    if (!label) {
        label = LenientJson::string(node, QLatin1StringView("description"));
    }
    const std::optional<QString> value = node.contains(QLatin1String("value"))
                                             ? std::optional(valueText(node.value(QLatin1String("value"))))
                                             : std::nullopt;
    const std::optional<QString> ref = LenientJson::string(node, QLatin1StringView("ref_id"));
    const QJsonArray states = uniformArray(node.value(QLatin1String("states")), QJsonValue::String);
    const bool showable = (ref || label || value) && role != QLatin1String("application");
    int childDepth = depth;
    if (showable && m_lines.size() >= kMaxShown) {
        ++m_skipped;
    } else if (showable) {
        QString line(depth * 2, QLatin1Char(' '));
        if (ref) {
            const int number = int(m_elements.size()) + 1;
            m_elements.insert(number, DesktopToolElement{*ref, frame(node.value(QLatin1String("bounds")))});
            line += QStringLiteral("[%1] ").arg(number);
            if (states.contains(QJsonValue(QStringLiteral("focused")))) {
                m_focused = number;
            }
        }
        line += role;
        if (label) {
            line += QLatin1Char(' ') + quoted(*label, kLabelGraphemes);
        }
        if (value) {
            line += QStringLiteral(" value=") + quoted(*value, kLabelGraphemes);
        }
        for (const QJsonValue& state : states) {
            if (state.toString() != QLatin1String("focused")) {
                line += QLatin1Char(' ') + state.toString();
            }
        }
        m_lines.append(line);
        childDepth = depth + 1;
    }
    for (const QJsonValue& child : uniformArray(node.value(QLatin1String("children")), QJsonValue::Object)) {
        walk(child.toObject(), childDepth);
    }
}

void DesktopToolSnapshot::addCells(const QList<Cell>& cells)
{
    const int room = cellRoom();
    for (qsizetype i = 0; i < cells.size() && i < room; ++i) {
        const Cell& cell = cells.at(i);
        const int number = int(m_elements.size()) + 1;
        m_elements.insert(number, DesktopToolElement{QString(), cell.frame});
        QString line = QStringLiteral("  [%1] cell %2").arg(number).arg(cell.address);
        if (!cell.value.isEmpty()) {
            line += QStringLiteral(" value=") + quoted(cell.value, kCellGraphemes);
        }
        m_lines.append(line);
    }
}

QString DesktopToolSnapshot::text(const QString& app, const QString& bundleID,
                                  const QStringList& windowTitles, const QStringList& menuTitles,
                                  const Mask& mask) const
{
    QString header =
        QStringLiteral("app: %1 (%2)   window: \"%3\"")
            .arg(app, bundleID.isEmpty() ? QStringLiteral("?") : bundleID, m_windowTitle.value_or(QString()));
    if (m_focused) {
        header += QStringLiteral("   focused: [%1]").arg(*m_focused);
    }
    QStringList lines{header};
    if (windowTitles.size() >= 2) {
        QStringList shown;
        for (const QString& title : windowTitles.mid(0, kTitlesShown)) {
            shown.append(quoted(title, kTitleGraphemes));
        }
        lines.append(QStringLiteral("windows: ") + shown.join(QStringLiteral(" | ")));
    }
    if (!menuTitles.isEmpty()) {
        lines.append(QStringLiteral("menu: ") + menuTitles.join(QStringLiteral(" | ")));
    }
    lines.append(m_lines);
    if (m_skipped > 0) {
        lines.append(QStringLiteral("… ещё %1").arg(m_skipped));
    }
    for (QString& line : lines) {
        line = mask(line);
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<QRectF> DesktopToolSnapshot::frame(const QJsonValue& bounds)
{
    if (!bounds.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = bounds.toObject();
    double numbers[4] = {};
    const char* keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        const QJsonValue value = object.value(QLatin1String(keys[i]));
        if (!value.isDouble() || !std::isfinite(value.toDouble())) {
            return std::nullopt;
        }
        numbers[i] = value.toDouble();
    }
    if (numbers[2] < 1 || numbers[3] < 1) {
        return std::nullopt;
    }
    return QRectF(numbers[0], numbers[1], numbers[2], numbers[3]);
}

QString DesktopToolSnapshot::address(int column, int row)
{
    if (column < 0 || row < 0) {
        return QStringLiteral("?");
    }
    QString letters;
    for (qint64 c = column; c >= 0; c = c / 26 - 1) {
        letters.prepend(QChar(u'A' + char16_t(c % 26)));
    }
    return letters + QString::number(qint64(row) + 1);
}

QString DesktopToolSnapshot::text(const QJsonObject& answer)
{
    const QJsonValue data = answer.value(QLatin1String("data"));
    if (!data.isObject()) {
        return {};
    }
    const QJsonObject object = data.toObject();
    if (object.contains(QLatin1String("value"))) {
        return valueText(object.value(QLatin1String("value")));
    }
    if (object.contains(QLatin1String("text"))) {
        return valueText(object.value(QLatin1String("text")));
    }
    return {};
}

QString DesktopToolSnapshot::valueText(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Double: {
        const double number = value.toDouble();
        if (std::trunc(number) == number && std::abs(number) < 1e15) {
            return QString::number(qint64(number));
        }
        return QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    default:
        return QStringLiteral("null");
    }
}
