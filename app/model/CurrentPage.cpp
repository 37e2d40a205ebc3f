/*
 * Stores the current page's values and signals only when they differ.
 */
#include "model/CurrentPage.h"

namespace folvan {

void CurrentPage::set(const Values& values) {
    if (values == m_values)
        return;
    m_values = values;
    emit changed();
}

} // namespace folvan
