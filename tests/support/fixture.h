#pragma once
// The shared test fixture: a fresh program folder, a new account set built
// by the schema builder, the administrator logged in and a scripted prompt.
#include "scriptedprompt.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace velko::test {

class BooksTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Path inside the temporary program folder.
    QString path(const QString& relative) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompt m_prompt;
};

// Only a fresh program folder and the scripted prompt; no database.
class ProgramDirTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    QString path(const QString& relative) const;

    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompt m_prompt;
};

// Sets the login context of the administrator "admin" (operator and role 100001).
void loginAdmin();

} // namespace velko::test
