/*
 * Writes a page's state as a JSON object on one line, with the standard fields first and the
 * caller's extra ones after them.
 */
#include "FolvanCore/PageRecordLine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace folvan {

namespace {

// A value in its compact JSON form.
QString json(const QJsonValue& value) {
    // A JSON document holds an array or an object, not a bare value, so the value is wrapped in an
    // array and the two brackets are cut off: [90] gives 90.
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace

QString pageRecordLine(const QString& file, const PageState& state,
                       const std::vector<std::pair<QString, QJsonValue>>& extra) {
    // A vector keeps the fields in this order, where a QJsonObject would sort them by key.
    std::vector<std::pair<QString, QJsonValue>> fields{
        {QStringLiteral("file"), file},         {QStringLiteral("index"), state.index},
        {QStringLiteral("type"), state.type},   {QStringLiteral("excluded"), state.excluded},
        {QStringLiteral("blank"), state.blank}, {QStringLiteral("rotation"), state.rotation},
        {QStringLiteral("skew"), state.skew},   {QStringLiteral("recto"), state.recto}};
    // Names are not compared, so an extra field named like a standard one would appear twice.
    fields.insert(fields.end(), extra.begin(), extra.end());
    QStringList parts;
    for (const auto& [name, value] : fields)
        parts.append(json(name) + QStringLiteral(": ") + json(value));
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

} // namespace folvan
