#pragma once
// The department as a document's party: production receipts and returns,
// department requisitions and returns name a department of jxc_dept (de_sn
// in the head, de_name in the ledger's partner columns) where trade
// documents name a supplier or customer. One setting of the kind's party
// fields and one check, for every such kind.
#include "docframe/dockind.h"

namespace velko::doc {

class DocEntry;

// Fills the kind's party fields for departments: column de_sn of jxc_dept,
// the panel's list by id with its columns 编号 and 部门名称 searched by name
// and code, the department list TF_Dept to add one, gDeptSn as the global.
void setDepartmentParty(DocKind& k, const QString& label, const QString& refusal);

// The kind's refusal when the entry's department is not a department that
// exists under the name shown; empty when it is.
QString departmentRefusal(const DocEntry& e);

// The save refusals of a document whose party is a department, in their
// order: no lines, no employee, no warehouse, then departmentRefusal.
QString departmentSaveRefusal(const DocEntry& e);

// Every department by id (the panel's list, Q_Dept2's statement).
QString departmentListSql();

} // namespace velko::doc
