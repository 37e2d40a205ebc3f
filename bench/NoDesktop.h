#pragma once

#include "platform/PlatformServices.h"

#include <functional>

namespace folvan::bench {

// A desktop for the benches: no panel is ever answered, and the file manager shows at once.
class NoDesktop : public PlatformServices {
  public:
    QString choosePdf(const QString&) override { return {}; }
    QString chooseFolder(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveJson(const QString&) override { return {}; }
    void reveal(const QStringList&, std::function<void(bool shown)> done) override { done(true); }
};

} // namespace folvan::bench
