#include "model/CurrentPage.h"

namespace folvan {

bool CurrentPage::discarded() const {
    return m_values.kind == QLatin1String("discarded");
}

void CurrentPage::set(const Values& values) {
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

} // namespace folvan
