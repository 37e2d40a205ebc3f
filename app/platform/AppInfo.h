#pragma once

#include <QString>

namespace folvan {

// Facts about the running application read from its bundle.
namespace AppInfo {

// "CFBundleShortVersionString" of the Info.json file at infoPath; "?" when the file is missing,
// unreadable, not a JSON object or the value is not a string.
QString versionFrom(const QString& infoPath);

// The application's version: the Info.json beside the executable (build tree, Linux bundle) or one
// folder up (macOS bundle's Contents); "?" when there is none.
QString version();

} // namespace AppInfo
} // namespace folvan
