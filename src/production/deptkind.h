#pragma once
// What department requisitions (LY) and department returns (LT, with the
// scrap reports LF) share as kinds of the document frame: one head and one
// line table (jxc_bmlyd / jxc_bmlysp) told apart by ly_flag, the
// department as party, lines in their own unit with a base quantity, no
// money side, the xsgl rights, save refusals, questions and texts. Each
// kind sets what is its own over this.
#include "docframe/dockind.h"

#include <QString>
#include <functional>

namespace velko {

struct DeptKindSpec {
    QString prefix;         // "LY"
    QString tag;            // "bmly"
    QString caption;        // "部门领用"
    int flag = 1;           // ly_flag of head and lines: 1 requisitions, -1 returns and scrap reports
    QString partyLabel;     // "领用部门："
    QString warehouseLabel; // "领用仓库："
    QString addButton;      // the entry's add button
    QString lineQty;        // caption of the lines' quantity
    QString partyAdd;       // the department panel's add button
    QString summaryParty;   // 汇总表's department column: "领用单位"
    QString summaryDate;    // the date of the lines behind a summary row: "领用日期"
    QString logDelete;      // "删除部门领用单："
    int rightEntry = 0;     // xsgl: enter, approve, un-approve
    QString printTemplate;  // the document's template without its extension: "bmlyd" (the "2" one hides the cost)
    const QString* printGlobal = nullptr; // the operator's own template, when set
    // The head's ly_zje as the save writes it; 0 without (set from the lines afterwards).
    std::function<double(const doc::DocHeader&)> headTotal;
};

// What a kind's own lines show in its 汇总表, over the line table aliased
// `a` and its head aliased `b`: quantity (in the base unit, signed as the
// table shows it), cost, unit price and line note.
struct OwnLineFigures {
    QString qty, cost, price, note;
};

// 汇总表 over the documents' own lines rather than the ledger: approved ones
// of the period per goods and department (the key over the department's
// code or name); the lines behind a row are those of its goods and
// department in pending documents too, under the ledger's names so that
// the frame's footers and 查看单据 serve them. Without column lists.
doc::SummaryQueries ownLineSummary(const OwnLineFigures& f);

// The ledger rows (明细表) of a production or department kind as their
// lines are named, without the trade columns: only the date, department
// and warehouse captions differ by kind.
QList<QPair<QString, QString>> ledgerRowColumns(const QString& date, const QString& party, const QString& warehouse);

// The descriptor of a department document: the frame's fields filled as
// both kinds have them, the kind's own texts, rights and prints from `s`.
doc::DocKind departmentKind(const DeptKindSpec& s);

} // namespace velko
