#pragma once
// A prompt that notes for every question whether a transaction was open
// when it was asked ("in:" or "out:" before the text), then passes it on.
#include "core/db.h"
#include "platform/prompt.h"

#include <QStringList>

namespace velko::test {

class TxWatch : public Prompt {
public:
    explicit TxWatch(Prompt& next) : m_next(next) { m_old = setPrompt(this); }
    ~TxWatch() override { setPrompt(m_old); }
    TxWatch(const TxWatch&) = delete;
    TxWatch& operator=(const TxWatch&) = delete;
    void information(const QString& c, const QString& t) override { m_next.information(c, t); }
    void warning(const QString& c, const QString& t) override { m_next.warning(c, t); }
    void error(const QString& c, const QString& t) override { m_next.error(c, t); }
    bool question(const QString& c, const QString& t) override
    {
        asked << (inTransaction() ? "in:" : "out:") + t;
        return m_next.question(c, t);
    }
    Answer questionYesNoCancel(const QString& c, const QString& t) override { return m_next.questionYesNoCancel(c, t); }
    QStringList asked;

private:
    Prompt& m_next;
    Prompt* m_old = nullptr;
};

} // namespace velko::test
