#pragma once
// The goods rules without windows: the list's statements, saving a goods
// from the add and the modify card, deleting, disabling, the fixed cost, the
// auxiliary units and extra barcodes. Every routine that writes runs in one
// transaction; checks talk to the operator through the prompt first.
#include "core/db.h"

#include <QList>
#include <QString>

namespace velko {

class SaveChecks;

// What a goods card holds when it saves.
struct GoodsInput {
    QString sn, name, sptm, dw, gg, color, hj, sccs, bz;
    QString gcSn, gcName;
    int gcCid = 0;
    double zdkc = 0, jj = 0, sj = 0, lsj = 0, qcSl = 0;
    double sjLevels[5] = {0, 0, 0, 0, 0}; // g_sj1 .. g_sj5
    bool iszp = false, gdcbj = false;
    bool dupNameCheck = false;            // "重名提醒"
    int tclb = 0;
    double tc = 0;
    QString ckSn, ckName;                 // opening warehouse (add card)
    bool sameTcForClass = false;          // "当前类别采用相同提成" (modify card)
};

// The list's statement: goods with their class name and second-unit stock;
// `key` (upper-cased) anywhere in code, name, mnemonic, barcode,
// specification or colour; unless `showDisabled`, enabled goods without the
// pseudo goods; `classSn` (empty: all) the class and those below it.
struct GoodsQuery {
    QString base;
    QString orderBy;
    SqlParams params;
};
GoodsQuery goodsListQuery(const QString& key, bool showDisabled, const QString& classSn = {});
// The footer total of g_kc: enabled goods only, by key and class as above.
double goodsStockTotal(const QString& key, const QString& classSn);

// The add card's save, checks in order then the writes (goods row, extra
// barcodes and auxiliary units from the operator's scratch rows, the
// opening ledger row and the stock row). `djMode` tells the opener
// ("spxxgl", "cgjh", "cgjhsh", "spxs", "spxssh"). On a stop `focus` names the
// field. Returns the new code, empty when stopped.
QString addGoods(const GoodsInput& in, const QString& djMode, QString* focus = nullptr);
// The modify card's save for goods `id`: checks, the update, the log entry,
// moved units and barcodes on a new code, the second unit, the carry-over
// of name, unit, specification and colour into the ledger, the class's
// common commission. True when saved.
bool modifyGoods(const QString& id, const GoodsInput& in, QString* focus = nullptr);
// True when the code of the goods may still change (no receipt line, no stock row).
bool goodsCodeEditable(const QString& code);

// The refusal text when the goods cannot be deleted, empty when it can.
QString goodsDeleteRefusal(const QString& code);
// Refusal, question, then the goods and its barcodes, units, ledger rows,
// stock rows and picture. True when deleted.
bool deleteGoods(const QString& code);

// Disables (or enables) goods by id; the pseudo goods is never enabled.
void setGoodsDisabled(const QString& id, bool disabled);
// Batch: each enabled goods becomes disabled and each disabled one enabled
// (after the question). False when the operator said No.
bool toggleGoodsDisabled(const QList<QString>& ids);
// g_gdcbj on or off for the goods, after the question; the number changed
// (reported to the operator), -1 when the operator said No.
int setGoodsFixedCost(const QList<QString>& ids, bool on);

// ---- auxiliary units and extra barcodes ----------------------------------------
// The unit dialog's modes ("spxxgl_add", "spxxgl_modi" in the add card's
// scratch rows; "spxxgl_add2", "spxxgl_modi2" in the goods' own rows).
struct AuxUnitInput {
    QString dw, sptm;
    double zhxs = 1;
    double jj = 0, sj = 0, lsj = 0;
    double sjLevels[5] = {0, 0, 0, 0, 0};
};
// The card the unit and barcode dialogs serve: its base unit, main barcode
// and (modify card) goods code.
struct CardContext {
    QString dw, sptm, goodsSn;
};
// Checks and writes one unit row; `rowId` is the edited row in the modify modes.
bool saveAuxUnit(const QString& mode, const QString& rowId, const AuxUnitInput& in, const CardContext& card);
// Checks and writes one extra barcode row.
bool saveExtraBarcode(const QString& mode, const QString& rowId, const QString& sptm, const QString& note,
                      const CardContext& card);
// Deletes a unit or barcode row (after its question); the modify card's unit
// also refreshes the goods' second unit.
bool deleteAuxUnit(const QString& mode, const QString& rowId, const QString& goodsSn);
bool deleteExtraBarcode(const QString& mode, const QString& rowId);
// Empties the operator's scratch rows of the add card.
void clearGoodsScratch();

// The opening ledger row's date: the year five years back, 1 January.
QString openingStockDate(const QDate& today);

} // namespace velko
