/*
 * Saves and deletes rows of two name tables with the same code, driven by a descriptor of table,
 * columns, messages and in-use query. Identifiers cannot be bound as SQL parameters, so they are
 * joined into the statements from the constants here, while names and ids are bound. Both writers
 * run their checks before opening a transaction, so a refusal changes nothing.
 */
#include "masterdata/zone_service.h"

#include "core/db.h"
#include "core/numbering.h"
#include "core/pinyin.h"
#include "core/safestr.h"
#include "platform/prompt.h"

namespace velko {

// The union looks for the name in two party tables and has two placeholders, so inUseParams is 2
// and must change with the statement.
const NameListDesc& zoneDesc()
{
    static const NameListDesc d{"jxc_zone",
                                "z_sn",
                                "z_name",
                                "z_jm",
                                "z_default",
                                QStringLiteral("地区名称必须填写！"),
                                QStringLiteral("该地区供货商在使用，不能删除！"),
                                QStringLiteral("您确定要删除当前地区吗！"),
                                QStringLiteral("select z_name from jxc_ghsxx where z_name=? union "
                                               "select z_name from jxc_khxx where z_name=?"),
                                2};
    return d;
}

// The null jmCol makes nameListSave leave out the pinyin column.
const NameListDesc& ghsTypeDesc()
{
    static const NameListDesc d{"jxc_ghstype",
                                "gt_sn",
                                "gt_name",
                                nullptr,
                                "gt_default",
                                QStringLiteral("供货商类型名称必须填写！"),
                                QStringLiteral("该类型供货商在使用，不能删除！"),
                                QStringLiteral("您确定要删除当前类型吗！"),
                                QStringLiteral("select gt_name from jxc_ghsxx where gt_name=?"),
                                1};
    return d;
}

bool nameListSave(const NameListDesc& d, const QString& id, const QString& text, bool isDefault)
{
    if (text.trimmed().isEmpty()) {
        prompt().information(kCaptionSystem, d.emptyText);
        return false;
    }
    const QString name = getSafeStrKeepSign(text.trimmed());
    const QString table = QLatin1String(d.table);
    Transaction tx;
    // Clears the flag in the whole table before the row is written; done afterwards, it would wipe
    // the flag just set.
    if (isDefault)
        execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + QLatin1String(d.defaultCol) +
                QStringLiteral("=0"));
    // The values must follow the order of the placeholders, with the id last for the where clause.
    // Zone 7 saved as default gives "z_name=?,z_default=?,z_jm=?" with name, 1, initials, 7.
    QString sets = QLatin1String(d.nameCol) + QStringLiteral("=?,") + QLatin1String(d.defaultCol) + QStringLiteral("=?");
    SqlParams values{name, isDefault ? 1 : 0};
    if (d.jmCol) {
        sets += QStringLiteral(",") + QLatin1String(d.jmCol) + QStringLiteral("=?");
        values << getPyJm(name);
    }
    // A new row is inserted with its code alone; its id then lets the update below fill in the
    // rest, as for an existing row.
    if (id.isEmpty()) {
        execSql(QStringLiteral("insert into ") + table + QStringLiteral(" (") + QLatin1String(d.snCol) +
                    QStringLiteral(") values (?)"),
                {getNewSN(table, QLatin1String(d.snCol))});
        values << lastInsertId();
    } else {
        values << id.toLongLong();
    }
    execSql(QStringLiteral("update ") + table + QStringLiteral(" set ") + sets + QStringLiteral(" where id=?"), values);
    tx.commit();
    return true;
}

// The in-use query searches by name, so the name is first looked up from the id. The question
// comes only once the name is found unused.
bool nameListDelete(const NameListDesc& d, const QString& id)
{
    const QString name = getSqlValue(QStringLiteral("select ") + QLatin1String(d.nameCol) + QStringLiteral(" from ") +
                                         QLatin1String(d.table) + QStringLiteral(" where id=?"),
                                     {id.toLongLong()});
    SqlParams p;
    for (int i = 0; i < d.inUseParams; ++i)
        p << name;
    if (!getSqlValue(d.inUseSql, p).isEmpty()) {
        prompt().information(kCaptionSystem, d.inUseText);
        return false;
    }
    if (!prompt().question(kCaptionSystem, d.deleteQuestion))
        return false;
    Transaction tx;
    execSql(QStringLiteral("delete from ") + QLatin1String(d.table) + QStringLiteral(" where id=?"), {id.toLongLong()});
    tx.commit();
    return true;
}

} // namespace velko
