#pragma once
// A prompt for tests: records every box, answers questions from a queue and
// fails the test on a question it was not given an answer for.
#include "platform/prompt.h"

#include <QStringList>
#include <deque>
#include <functional>

namespace velko::test {

struct PromptRecord {
    QString kind; // "information", "warning", "error", "question", "questionYesNoCancel"
    QString caption;
    QString text;
};

class ScriptedPrompt final : public Prompt {
public:
    ScriptedPrompt();
    ~ScriptedPrompt() override;

    // Queues answers for the next questions, in order.
    void answer(Answer a) { m_answers.push_back(a); }
    void answerYes() { answer(Answer::Yes); }
    void answerNo() { answer(Answer::No); }
    // Runs `act` while the next question stands, before it is answered: what
    // another PC does while this one's operator reads the question.
    void meanwhile(std::function<void()> act) { m_meanwhile = std::move(act); }

    const std::vector<PromptRecord>& records() const { return m_records; }
    QStringList texts() const;          // every box's text, in order
    QString lastText() const;           // empty when none
    bool saw(const QString& text) const; // a box with exactly this text
    void clear() { m_records.clear(); }
    size_t pendingAnswers() const { return m_answers.size(); }

    void information(const QString& caption, const QString& text) override;
    void warning(const QString& caption, const QString& text) override;
    void error(const QString& caption, const QString& text) override;
    bool question(const QString& caption, const QString& text) override;
    Answer questionYesNoCancel(const QString& caption, const QString& text) override;

private:
    Answer next(const QString& text);
    std::vector<PromptRecord> m_records;
    std::deque<Answer> m_answers;
    std::function<void()> m_meanwhile;
    Prompt* m_previous = nullptr;
};

} // namespace velko::test
