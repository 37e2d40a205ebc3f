/*
 * Checks the row against rowCount(), then walks the model's role names and reads each value from
 * column 0 of that row.
 */
#include "model/RowValues.h"

namespace folvan {

QVariantMap rowValues(const QAbstractItemModel& model, int row) {
    QVariantMap result;
    if (row < 0 || row >= model.rowCount())
        return result;
    const QHash<int, QByteArray> names = model.roleNames();
    for (auto it = names.begin(); it != names.end(); ++it)
        result.insert(QString::fromUtf8(it.value()), model.data(model.index(row, 0), it.key()));
    return result;
}

} // namespace folvan
