/*
 * Keeps one process-wide list of refill callbacks and calls the newest one whose dialog and tag
 * both match. Each PickBackEntry appends its callback on construction and removes it by id on
 * destruction, so the list stays in order of registration.
 */
#include "core/pickback.h"

#include "core/globals.h"

#include <vector>

namespace velko {

namespace {

struct Entry {
    int id;
    QString dialog;
    QString tag;
    PickBackFn fn;
};

std::vector<Entry>& table()
{
    // Built on first use, at the latest inside the first entry's constructor, so even a static
    // PickBackEntry is destroyed before the table it erases from.
    static std::vector<Entry> t;
    return t;
}

int nextId()
{
    static int n = 0;
    return ++n;
}

} // namespace

PickBackEntry::PickBackEntry(const QString& dialog, const QString& tag, PickBackFn fn) : m_id(nextId())
{
    table().push_back({m_id, dialog, tag, std::move(fn)});
}

PickBackEntry::~PickBackEntry()
{
    auto& t = table();
    for (auto it = t.begin(); it != t.end(); ++it)
        if (it->id == m_id) {
            t.erase(it);
            break;
        }
}

bool pickBackTo(const QString& dialog, const QString& tag, const QString& value)
{
    if (tag.isEmpty())
        return false;
    auto& t = table();
    for (auto it = t.rbegin(); it != t.rend(); ++it)
        if (it->dialog == dialog && it->tag == tag) {
            // Copy: the refill may open or close windows that change the table.
            PickBackFn fn = it->fn;
            // A matching entry with an empty function still counts as found.
            if (fn)
                fn(value);
            return true;
        }
    return false;
}

bool pickBack(const QString& dialog, const QString& value) { return pickBackTo(dialog, gPickCaller, value); }

bool hasPickBack(const QString& dialog, const QString& tag)
{
    for (const Entry& e : table())
        if (e.dialog == dialog && e.tag == tag)
            return true;
    return false;
}

} // namespace velko
