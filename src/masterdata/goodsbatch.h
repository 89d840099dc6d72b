#pragma once
// The goods batch tools without windows: the short code of one goods, the
// minimum stock and a price level of many, moving a goods class in the tree,
// and deleting many goods with a line per goods that stays. Each tool runs in
// one transaction; questions and results go through the prompt.
#include <QList>
#include <QString>
#include <QStringList>

namespace velko {

// What the goods list hands to the batch tools it opens: its current goods,
// the selected goods and the current class of its tree.
struct GoodsListPick {
    QString currentId, currentSn, currentName, currentJm, currentClassSn;
    QList<QString> selectedIds, selectedCodes;
    int treeClassKey = 0;
};
GoodsListPick& goodsListPick();

// "修改简码": g_jm := the upper-cased trimmed text made safe (empty allowed).
void setGoodsShortCode(const QString& goodsId, const QString& text);

// "批量设置库存下限": after the question, g_zdkc of every goods (by id) becomes
// `value` rounded to a whole number; "成功修改：N  个商品信息。". The number
// changed, -1 when the operator said No.
int setGoodsMinimumStock(const QList<QString>& ids, double value);

// "批量定义批发价": target := source * factor for the goods of class `classSn`
// (that class only) or, with an empty class, all goods. The columns are the
// tool's own lists; any other name throws DbError. False, nothing written,
// after refusing a factor out of range or a price that would leave the
// range (the first such goods named).
bool setGoodsPriceLevel(const QString& targetColumn, const QString& sourceColumn, double factor,
                        const QString& classSn);
QStringList priceTargetColumns(); // g_sj1..g_sj5, g_lsj, g_sj
QStringList priceSourceColumns(); // g_sj, g_sj1..g_sj5, g_lsj, g_jj, g_scjj, g_pjjj

// "商品类别移动": where the moved class goes relative to the target.
enum class ClassPlacement { Below, After, Before }; // 下级类别, 同级下一行, 同级上一行
// Moves the class of key `movedKey` to the target class `targetKey`: checks
// (same class, a sibling of the root, a target inside the moved branch, a
// branch that would grow too deep), then the key shift, the new code of the
// class and its branch, and the goods following their classes' codes, all
// in one transaction. "类别移动成功！" on success; false after a refusal.
bool moveGoodsClass(int movedKey, int targetKey, ClassPlacement placement);

// "批量删除商品": after the question, every goods (by code, in order) that
// has no business is deleted with its barcodes, units, opening rows, stock
// rows and picture; the others give a line in `lines`. Then
// "成功删除：N  个商品信息。". The number deleted, -1 when the operator said No.
int deleteGoodsBatch(const QList<QString>& codes, QStringList& lines);

} // namespace velko
