#pragma once
// The operator's words for a file the program could not read or write.
#include <QString>

namespace velko {

// Words for an errno of a file operation, as the operator can act on them.
QString fileErrorText(int err);

// Why `file` could not be written, looked up after the write failed: a
// folder that is not there, no right to write in it, a folder of that name;
// else the words of `err`, the errno of the failure (empty for 0).
QString whyNotWritten(const QString& file, int err);

// "无法写入文件：<file>（why）", the message of a write of `file` that failed with `err`.
QString notWrittenMessage(const QString& file, int err);

} // namespace velko
