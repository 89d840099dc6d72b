// Pieces every bench program shares.
#pragma once

#include "platform/prompt.h"

#include <QString>

namespace velko::bench {

// Answers every question Yes and prints warnings, so a bench runs unattended.
class YesPrompt final : public Prompt {
public:
    void information(const QString&, const QString&) override {}
    void warning(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    void error(const QString&, const QString& t) override { qWarning("%s", qPrintable(t)); }
    bool question(const QString&, const QString&) override { return true; }
    Answer questionYesNoCancel(const QString&, const QString&) override { return Answer::Yes; }
};

} // namespace velko::bench
