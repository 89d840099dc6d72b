#pragma once
// The two small name lists of the party cards that share one shape: the
// zones (jxc_zone, with pinyin initials) and the supplier types
// (jxc_ghstype). A row has a six-digit code, a name and a default flag that
// at most one row carries.
#include <QString>

namespace velko {

struct NameListDesc {
    const char* table;      // jxc_zone
    const char* snCol;      // z_sn
    const char* nameCol;    // z_name
    const char* jmCol;      // z_jm, or nullptr
    const char* defaultCol; // z_default
    QString emptyText;      // refusal of an empty name
    QString inUseText;      // refusal of deleting a name in use
    QString deleteQuestion; // asked under "系统提示"
    // Statement finding a party that uses the name (one "?" per use of the name).
    QString inUseSql;
    int inUseParams;
};

const NameListDesc& zoneDesc();
const NameListDesc& ghsTypeDesc();

// Adds a row (empty `id`) or saves the row `id`; false after a refusal.
// The name is stored through getSafeStrKeepSign.
bool nameListSave(const NameListDesc& d, const QString& id, const QString& text, bool isDefault);
// Deletes the row `id` after the in-use check and the question.
bool nameListDelete(const NameListDesc& d, const QString& id);

} // namespace velko
