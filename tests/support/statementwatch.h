#pragma once
// A test's own code run at each statement the program sends, while the watch
// lives or until stop(): to end a session at a chosen statement. Statements
// the code sends itself are not watched.
#include "core/sqlcount.h"

#include <QString>
#include <functional>
#include <utility>

namespace velko::test {

class StatementWatch {
public:
    explicit StatementWatch(std::function<void(const QString& sql)> onStatement)
    {
        current() = std::move(onStatement);
        setSqlTraceHook(&seen);
    }
    ~StatementWatch() { stop(); }
    StatementWatch(const StatementWatch&) = delete;
    StatementWatch& operator=(const StatementWatch&) = delete;
    void stop()
    {
        setSqlTraceHook(nullptr);
        current() = nullptr;
    }

private:
    static std::function<void(const QString&)>& current()
    {
        static std::function<void(const QString&)> f;
        return f;
    }
    static void seen(const QString& sql, qint64)
    {
        static bool inside = false;
        if (!current() || inside)
            return;
        inside = true;
        current()(sql);
        inside = false;
    }
};

} // namespace velko::test
