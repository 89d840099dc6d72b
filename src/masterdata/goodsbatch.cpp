/*
 * Changes many goods, or a branch of the class tree, in one go and reports the outcome to the
 * operator through the prompt. One shared GoodsListPick carries the goods list's selection to the
 * tools it opens. Each public function that writes opens its own Transaction, and a return before
 * the commit leaves the database as it was; a price out of bounds is refused that way. Picture
 * files lie outside that protection, so they are removed only after the commit.
 */
#include "masterdata/goodsbatch.h"

#include "core/classtree.h"
#include "core/dataset.h"
#include "core/db.h"
#include "core/dbtx.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/picturestore.h"
#include "core/safestr.h"
#include "masterdata/goods.h"
#include "platform/prompt.h"

#include <cmath>

namespace velko {

// One instance for the whole process, built on first use. Callers get a reference, so a field
// keeps its last value until someone writes it again.
GoodsListPick& goodsListPick()
{
    static GoodsListPick pick;
    return pick;
}

void setGoodsShortCode(const QString& goodsId, const QString& text)
{
    Transaction tx;
    execSql(QStringLiteral("update jxc_goods set g_jm=? where id=?"), {getSafeStrKeepSign(text.trimmed().toUpper()), goodsId});
    tx.commit();
}

int setGoodsMinimumStock(const QList<QString>& ids, double value)
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要修改选中商品的最低库存吗！")))
        return -1;
    // The column holds whole numbers: halves round away from zero.
    const qlonglong whole = std::llround(value);
    Transaction tx;
    // Prepared once and run per id with both values bound anew; an empty list runs nothing and
    // reports 0.
    QSqlQuery q = prepareSql(QStringLiteral("update jxc_goods set g_zdkc=? where id=?"));
    for (const QString& id : ids)
        execPrepared(q, {whole, id});
    tx.commit();
    prompt().information(kCaptionSystem, QStringLiteral("成功修改：") + QString::number(ids.size()) +
                                             QStringLiteral("  个商品信息。"));
    return int(ids.size());
}

QStringList priceTargetColumns()
{
    return {QStringLiteral("g_sj1"), QStringLiteral("g_sj2"), QStringLiteral("g_sj3"), QStringLiteral("g_sj4"),
            QStringLiteral("g_sj5"), QStringLiteral("g_lsj"), QStringLiteral("g_sj")};
}

// The last three, g_jj, g_scjj and g_pjjj, can be read from but are missing in the target list, so
// this tool cannot overwrite them.
QStringList priceSourceColumns()
{
    return {QStringLiteral("g_sj"),  QStringLiteral("g_sj1"), QStringLiteral("g_sj2"), QStringLiteral("g_sj3"),
            QStringLiteral("g_sj4"), QStringLiteral("g_sj5"), QStringLiteral("g_lsj"), QStringLiteral("g_jj"),
            QStringLiteral("g_scjj"), QStringLiteral("g_pjjj")};
}

bool setGoodsPriceLevel(const QString& target, const QString& source, double factor, const QString& classSn)
{
    // Column names cannot be bound as SQL parameters, so they are spliced into the text below.
    // Only names from the two lists get that far, which keeps arbitrary text out of the
    // statements.
    if (!priceTargetColumns().contains(target) || !priceSourceColumns().contains(source))
        throw DbError(QStringLiteral("不能定义的价格：") + target + QStringLiteral("/") + source);
    if (!amountsInRange({factor}))
        return false;
    Transaction tx;
    const QString where = classSn.isEmpty() ? QString() : QStringLiteral(" where gc_sn=?");
    // The class is bound last in both statements: factor, bound, class in the check and factor,
    // class in the update. From g_jj to g_sj1 within a class the update reads "set g_sj1=g_jj*?
    // where gc_sn=?".
    const SqlParams scope = classSn.isEmpty() ? SqlParams{} : SqlParams{classSn};
    // The products are judged here, as the update makes them, so that a price
    // beyond the bound names its goods instead of being stored.
    const DataSet beyond = openQuerySelect(
        QStringLiteral("select g_name from jxc_goods where abs(%1*?)>?%2 order by id limit 1")
            .arg(source, classSn.isEmpty() ? QString() : QStringLiteral(" and gc_sn=?")),
        SqlParams{factor, kMaxAmount} + scope);
    if (beyond.rowCount() > 0) {
        tellAfterOperation(QStringLiteral("商品‘") + beyond.textAt(0, QStringLiteral("g_name")) +
                           QStringLiteral("’定义后的价格超出范围（-99,999,999,999.99到99,999,999,999.99），请修改倍数！"));
        // Nothing has been written at this point; the transaction simply ends without a commit.
        return false;
    }
    execSql(QStringLiteral("update jxc_goods set %1=%2*?%3").arg(target, source, where), SqlParams{factor} + scope);
    tx.commit();
    return true;
}

// ---- class move ----------------------------------------------------------------

namespace {

// Moves one class to the neighbouring key. The caller must have freed key + d first, or two rows
// would share a key and the next update by gc_key would hit both.
void shiftKey(int key, int d)
{
    const int nk = key + d;
    execSql(QStringLiteral("update jxc_goodsclass set gc_key=? where gc_key=?"), {nk, key});
    // Its children follow their parent's key.
    execSql(QStringLiteral("update jxc_goodsclass set gc_pid=? where gc_pid=?"), {nk, key});
}

} // namespace

// The refusals all come before the transaction. Below hangs the class under a new parent and
// leaves the keys alone; After and Before renumber the keys between the two classes so that the
// moved one lands next to the target. Both ways end with new codes for the whole branch.
bool moveGoodsClass(int movedKey, int targetKey, ClassPlacement placement)
{
    const auto s = findGoodsClassByKey(movedKey);
    const auto t = findGoodsClassByKey(targetKey);
    // An unknown key, or an attempt to move the root, is refused without a message.
    if (!s || !t || s->isRoot())
        return false;
    if (t->sn == s->sn) {
        prompt().information(kCaptionSystem, QStringLiteral("移动的类别不能与目标类别相同，请选择其他类别！"));
        return false;
    }
    if (t->isRoot() && placement != ClassPlacement::Below) {
        prompt().information(kCaptionSystem, QStringLiteral("当前类别是最高级类别，不能出现同级别的类别！"));
        return false;
    }
    // A class never goes below (or beside a class of) its own branch: the tree would lose it.
    if (!t->isRoot() && t->sn.startsWith(s->sn)) {
        prompt().information(kCaptionSystem, QStringLiteral("不能把类别移动到它自己的下级类别中，请选择其他类别！"));
        return false;
    }
    const QVector<GoodsClass> all = loadGoodsClasses();
    if (placement == ClassPlacement::Below) {
        // Codes grow with depth, so their length stands for the level: a branch code of 6
        // characters under a target code of 9 gives 15 and passes, 9 under 9 gives 18 and is
        // refused.
        for (const GoodsClass& c : all)
            if (c.sn.startsWith(s->sn) && c.sn.size() + t->sn.size() > 15) {
                prompt().information(kCaptionSystem, QStringLiteral("类别‘") + c.name +
                                                         QStringLiteral("’ 层数移动之后超过底层，不能移动到下级类别！"));
                return false;
            }
    }
    const int sk = s->key, sp = s->pid, tk = t->key, tp = t->pid;
    Transaction tx;
    QString newSn;
    if (placement == ClassPlacement::Below) {
        execSql(QStringLiteral("update jxc_goodsclass set gc_pid=? where id=?"), {tk, s->id});
        newSn = getNewClassSN(QString::number(sk));
    } else {
        if (tp != sp)
            execSql(QStringLiteral("update jxc_goodsclass set gc_pid=? where id=?"), {tp, s->id});
        // The moved class and its children are parked on -9999 while the others shift. shiftKey
        // updates by key value, so it would otherwise mix them up with the class that takes over
        // key sk.
        execSql(QStringLiteral("update jxc_goodsclass set gc_key=-9999 where id=?"), {s->id});
        execSql(QStringLiteral("update jxc_goodsclass set gc_pid=-9999 where gc_pid=?"), {sk});
        const bool after = placement == ClassPlacement::After;
        // lo..hi are the keys to shift, d the direction, b the key for the moved class. With sk=3
        // and tk=6, After shifts 4..6 down and b is 6, Before shifts 4..5 down and b is 5. With
        // sk=6 and tk=3, After shifts 4..5 up and b is 4, Before shifts 3..5 up and b is 3.
        int lo, hi, d, b;
        if (after && sk < tk) {
            lo = sk + 1, hi = tk, d = -1, b = tk;
        } else if (after) {
            lo = tk + 1, hi = sk - 1, d = +1, b = tk + 1;
        } else if (sk < tk) {
            lo = sk + 1, hi = tk - 1, d = -1, b = tk - 1;
        } else {
            lo = tk, hi = sk - 1, d = +1, b = tk;
        }
        QList<int> keys;
        for (const GoodsClass& c : all)
            if (c.key >= lo && c.key <= hi && c.key != sk)
                keys << c.key;
        // Each step must move into a free key. Going down, 4 becomes 3 before 5 becomes 4; going
        // up, 5 becomes 6 before 4 becomes 5.
        std::sort(keys.begin(), keys.end());
        if (d > 0)
            std::reverse(keys.begin(), keys.end());
        for (int k : keys)
            shiftKey(k, d);
        // Key b is free by now, so the class takes it and its parked children are pointed at it.
        execSql(QStringLiteral("update jxc_goodsclass set gc_key=? where id=?"), {b, s->id});
        execSql(QStringLiteral("update jxc_goodsclass set gc_pid=? where gc_pid=-9999"), {b});
        if (tp == sp)
            execSql(QStringLiteral("update jxc_goodsclass set gc_pid=(select gc_pid from jxc_goodsclass where id=?) "
                                   "where id=?"),
                    {s->id, t->id});
        newSn = getNewClassSN(QString::number(b));
    }
    // The branch takes the new code; its goods follow.
    const QString oldSn = s->sn;
    // The list was read before any change, so c.sn is still the old code by which the goods are
    // found. With oldSn 001002 and newSn 003001, 001002005 becomes 003001005; the class itself has
    // nothing after the prefix and becomes newSn.
    for (const GoodsClass& c : all) {
        if (!c.sn.startsWith(oldSn))
            continue;
        const QString sn = newSn + c.sn.mid(oldSn.size());
        execSql(QStringLiteral("update jxc_goodsclass set gc_sn=? where id=?"), {sn, c.id});
        execSql(QStringLiteral("update jxc_goods set gc_sn=? where gc_sn=?"), {sn, c.sn});
    }
    tx.commit();
    prompt().information(kCaptionSystem, QStringLiteral("类别移动成功！"));
    return true;
}

// ---- batch delete ----------------------------------------------------------------

int deleteGoodsBatch(const QList<QString>& codes, QStringList& lines)
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除选中商品信息吗！")))
        return -1;
    // Cleared only after a Yes, so on No the caller's lines stay as they were.
    lines.clear();
    int deleted = 0;
    QStringList pictures;
    Transaction tx;
    for (const QString& code : codes) {
        const QString name = getSqlValue(QStringLiteral("select g_name from jxc_goods where g_sn=? order by id"), {code});
        const QString head = QStringLiteral("商品编号：") + code + QStringLiteral(" 商品名称：") + name;
        if (code == QLatin1String("00000000")) {
            lines << head + QStringLiteral("  为系统内置商品，不能删除！");
            continue;
        }
        // One document is enough to keep the goods, and its number goes into the line; the later
        // tables are asked only while none is found. Ledger rows flagged qc do not count as
        // business and go with the goods below.
        QString djh = getSqlValue(QStringLiteral("select gl_djh from jxc_jhsp where g_sn=? order by id limit 1"), {code});
        if (djh.isEmpty())
            djh = getSqlValue(QStringLiteral("select gl_djh from jxc_lsxssp where g_sn=? order by id limit 1"), {code});
        if (djh.isEmpty())
            djh = getSqlValue(
                QStringLiteral("select gl_djh from jxc_goodslist where gl_flag<>'qc' and g_sn=? order by id limit 1"), {code});
        if (!djh.isEmpty()) {
            lines << head + QStringLiteral("  已发生过业务，单据号：") + djh + QStringLiteral(" 不能删除！");
            continue;
        }
        // Whatever else keeps a single goods from deletion (other document lines, bills of materials) keeps it here too.
        const QString refusal = goodsDeleteRefusal(code);
        if (!refusal.isEmpty()) {
            lines << head + QStringLiteral("  ") + refusal;
            continue;
        }
        for (const char* t : {"jxc_goods", "jxc_goodstm", "jxc_goodsdw", "jxc_goodslist", "jxc_kcsp"})
            execSql(QStringLiteral("delete from %1 where g_sn=?").arg(QLatin1String(t)), {code});
        pictures << code;
        ++deleted;
    }
    tx.commit();
    // Pictures go after the commit, so a failure never leaves goods without theirs.
    for (const QString& code : pictures)
        deletePicture(code + QStringLiteral(".jpg"));
    prompt().information(kCaptionSystem, QStringLiteral("成功删除：") + QString::number(deleted) +
                                             QStringLiteral("  个商品信息。"));
    return deleted;
}

} // namespace velko
