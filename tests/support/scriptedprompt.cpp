/*
 * Takes the place of the program's prompt for as long as the object lives: boxes are noted in one
 * list in the order they appear, and both kinds of question take their answer through next() from
 * the front of the queue.
 */
#include "scriptedprompt.h"

#include <utility>

#include <gtest/gtest.h>

namespace velko::test {

ScriptedPrompt::ScriptedPrompt() { m_previous = setPrompt(this); }
ScriptedPrompt::~ScriptedPrompt() { setPrompt(m_previous); }

QStringList ScriptedPrompt::texts() const
{
    QStringList out;
    for (const auto& r : m_records)
        out << r.text;
    return out;
}

QString ScriptedPrompt::lastText() const { return m_records.empty() ? QString() : m_records.back().text; }

bool ScriptedPrompt::saw(const QString& text) const
{
    for (const auto& r : m_records)
        if (r.text == text)
            return true;
    return false;
}

void ScriptedPrompt::information(const QString& c, const QString& t) { m_records.push_back({"information", c, t}); }
void ScriptedPrompt::warning(const QString& c, const QString& t) { m_records.push_back({"warning", c, t}); }
void ScriptedPrompt::error(const QString& c, const QString& t) { m_records.push_back({"error", c, t}); }

Answer ScriptedPrompt::next(const QString& text)
{
    // The hook is emptied before it runs, so an act that itself raises a question does not start
    // itself again.
    if (m_meanwhile)
        std::exchange(m_meanwhile, nullptr)();
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::No;
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}

bool ScriptedPrompt::question(const QString& c, const QString& t)
{
    // Noted before next(), so the act given to meanwhile() already finds this question in
    // records(). Cancel counts as false here.
    m_records.push_back({"question", c, t});
    return next(t) == Answer::Yes;
}

Answer ScriptedPrompt::questionYesNoCancel(const QString& c, const QString& t)
{
    m_records.push_back({"questionYesNoCancel", c, t});
    return next(t);
}

} // namespace velko::test
