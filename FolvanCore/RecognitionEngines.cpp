#include "FolvanCore/RecognitionEngines.h"

#include "FolvanCore/internal/AnalysisThreads.h"

namespace folvan::RecognitionEngines {

void release() {
    internal::AnalysisThreads::finish();
}

} // namespace folvan::RecognitionEngines
