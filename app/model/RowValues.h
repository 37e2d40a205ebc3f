#pragma once

#include <QAbstractItemModel>
#include <QVariantMap>

namespace folvan {

// Every role of a list model's row by its name, as QML's get(row) gives it; {} when the row does not
// exist.
QVariantMap rowValues(const QAbstractItemModel& model, int row);

} // namespace folvan
