/*
 * Keeps the message both as text and as UTF-8 bytes.
 */
#include "FolvanCore/RecognitionError.h"

#include <utility>

namespace folvan {

RecognitionError::RecognitionError(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

} // namespace folvan
