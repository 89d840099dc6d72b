#pragma once
// Opens a file or a web address with the program the desktop associates with it.
#include <QString>
#include <functional>

namespace velko {

// A file path (absolute, or relative to the program folder) or a URL with a
// scheme (http:, https:, mailto:, file:). False when a file does not exist or
// nothing could open it; never throws.
bool shellOpen(const QString& target);

// Replaces the desktop call (tests); returns the previous handler. An empty
// handler restores the desktop.
using ShellOpenHandler = std::function<bool(const QString& urlOrPath)>;
ShellOpenHandler setShellOpenHandler(ShellOpenHandler h);

} // namespace velko
