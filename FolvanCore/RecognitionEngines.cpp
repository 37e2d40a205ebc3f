/*
 * Lets callers end the analysis threads without including the internal header.
 */
#include "FolvanCore/RecognitionEngines.h"

#include "FolvanCore/internal/analysis/AnalysisThreads.h"

namespace folvan::RecognitionEngines {

void release() {
    internal::AnalysisThreads::finish();
}

} // namespace folvan::RecognitionEngines
