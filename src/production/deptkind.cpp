#include "production/deptkind.h"

#include "core/db.h"
#include "core/globals.h"
#include "core/safestr.h"
#include "docframe/deptparty.h"
#include "docframe/docentry.h"
#include "posting/postdept.h"

namespace velko {

doc::DocKind departmentKind(const DeptKindSpec& s)
{
    doc::DocKind k;
    k.prefix = s.prefix;
    k.tag = s.tag;
    k.caption = s.caption;
    k.headTable = QStringLiteral("jxc_bmlyd");
    k.lineTable = QStringLiteral("jxc_bmlysp");
    k.lp = QStringLiteral("ly_");
    k.lineFields = {QStringLiteral("dj"), QStringLiteral("sl"), QStringLiteral("zsl"), QStringLiteral("zje")};
    k.lineTmbz = false;
    k.docQtyExpr = QStringLiteral("ly_sl");
    k.headFilter = QStringLiteral("ly_flag=%1").arg(s.flag);
    k.hDate = QStringLiteral("ly_rq");
    k.hDue = QStringLiteral("ly_zje");
    k.hPaid = QStringLiteral("ly_zje");
    k.hStatus = QStringLiteral("ly_status");
    k.hChecker = QStringLiteral("ly_checker");
    k.hChkrq = QStringLiteral("ly_chkrq");
    k.hNote = QStringLiteral("ly_note");
    k.hJsfs.clear();
    k.hRef.clear();
    k.hContract.clear();
    k.orderParam = nullptr;
    doc::setDepartmentParty(k, s.partyLabel, QStringLiteral("请选择领用部门！"));
    k.texts = {{QStringLiteral("btnAddOld"), s.addButton},
               {QStringLiteral("due"), QStringLiteral("总成本：")},
               {QStringLiteral("paid"), QStringLiteral("总金额：")},
               {QStringLiteral("docQty"), QStringLiteral("数量")},
               {QStringLiteral("lineQty"), s.lineQty},
               {QStringLiteral("lineRef"), QString()},
               {QStringLiteral("partyPanel"), QStringLiteral("查找部门F2)：")},
               {QStringLiteral("partyAdd"), s.partyAdd},
               {QStringLiteral("btnDate"), QStringLiteral("更改")},
               {QStringLiteral("pendingQty"), QStringLiteral("数量")},
               {QStringLiteral("summaryParty"), s.summaryParty}};
    k.entryPrintVars = [](const doc::DocEntry& e) {
        return QHash<QString, QString>{{QStringLiteral("deName"), e.header.partyName},
                                       {QStringLiteral("checker"), QString()},
                                       {QStringLiteral("chkrq"), QString()},
                                       {QStringLiteral("chker"), QString()}};
    };
    k.partyAllText.clear();
    k.warehouseLabel = s.warehouseLabel;
    k.headerChangeForm = QStringLiteral("TF_ModiDateLy");
    k.dateLabel = QStringLiteral("开单日期：");
    k.userFlag = QStringLiteral("u_cg");
    k.pickerTag = k.tag;
    k.rightGroup = QStringLiteral("xsgl");
    k.rightEntry = s.rightEntry;
    k.rightCheck = s.rightEntry + 1;
    k.rightUncheck = s.rightEntry + 2;
    k.saveApproveQuestion = QStringLiteral("单据保存后将直接审核，是否确认保存？\r\n\r\n保存后如果有问题可以在“生产查询”功能中"
                                           "取消审核！");
    k.savePendingQuestion = QStringLiteral("单据保存后处于“未审核”状态，是否确认保存？\r\n\r\n处于“未审核”状态的领用单，"
                                           "可以在“待审核领\r\n\r\n用单”面板中，进行修改及审核操作！");
    k.logPending = QStringLiteral("增加未审核部门领用单");
    k.logDelete = s.logDelete;
    k.logDeleteEmpty = s.logDelete;
    const QString own = s.printTemplate;
    const QString* global = s.printGlobal;
    k.templateFile = [own, global] {
        if (global && !global->isEmpty())
            return *global;
        // Without the cost right the template that shows no costs.
        return own + (gCanSeeCbj ? QStringLiteral(".fr3") : QStringLiteral("2.fr3"));
    };
    k.prinKindWord = QStringLiteral("LY");
    k.listTemplates = k.tag;
    k.docTableTitle = k.caption;
    k.typeName = k.caption;
    // An empty value counts as on here.
    k.approveOnSave = [] { return gCsShdj != QLatin1String("0") && gCsShdj != QLatin1String("False"); };
    // The posting removes the pending copies of the number itself.
    k.fixClash = false;
    k.saveRefusal = doc::departmentSaveRefusal;
    k.defaultTax = [] { return 0.0; };
    k.headRow = [flag = s.flag, total = s.headTotal](doc::HeadRow& row, const doc::DocHeader& h) {
        for (auto& [c, v] : row)
            if (c == QLatin1String("ly_note"))
                v = getSafeStr(h.note.trimmed()).left(100);
        row << qMakePair(QStringLiteral("ly_zje"), QVariant(total ? total(h) : 0.0))
            << qMakePair(QStringLiteral("ly_flag"), QVariant(flag));
    };
    // A quantity typed in a grid keeps the base quantity in step with the line's unit.
    k.cellEdited = [](const QString& table, qint64 id, doc::LineField f) {
        if (table == QLatin1String("jxc_bmlysp") && f == doc::LineField::Sl)
            execSql(QStringLiteral("update jxc_bmlysp set ly_zsl=ly_sl*%1 where id=?")
                        .arg(deptFactorSql(QStringLiteral("jxc_bmlysp"))),
                    {id});
    };
    k.pickerAsksDuplicate = false;
    k.warehouseLockedByLines = true;
    // 汇总表 per department and goods, its lines narrowed to the department.
    k.summaryByParty = true;
    return k;
}

} // namespace velko
