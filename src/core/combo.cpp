/*
 * Fills combo boxes from database tables and gives back the code behind an item. Typically a
 * filler clears its target, builds a select from checked names, adds a fixed item before or after
 * the rows, and lets addRows turn each row into an item. The target is an in-memory list or an
 * adapter around a QComboBox, so both are filled by the same code. The warehouse binding comes as
 * a condition and a separate value, which must be added together and in placeholder order.
 * Operator, role and customer are globals read during the call, so a list must be filled again
 * after they change.
 */
#include "core/combo.h"

#include "core/globals.h"
#include "core/helpers.h"
#include "core/params.h"

#include <QComboBox>
#include <QSqlField>
#include <QSqlRecord>
#include <stdexcept>

namespace velko {

namespace {

// Both targets use this check, so they fail alike: with 3 items, 0 to 2 pass while 3 and -1 throw.
// A combo with nothing chosen reports -1 and ends here when its code is asked for.
void checkIndex(int index, int count)
{
    if (index < 0 || index >= count)
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
}

const QString kAllCode = QStringLiteral("-1");

// Runs `sql` and adds one item per row: text `textField`, code `codeField`
// (no code when codeField is empty).
void addRows(ComboTarget& combo, const QString& sql, const SqlParams& params, const QString& textField,
             const QString& codeField, QSqlDatabase db = mainDb())
{
    QSqlQuery q = prepareSql(sql, db);
    execPrepared(q, params);
    // Column positions are looked up once, before the loop, so a wrong field name is reported even
    // when the query returns no rows.
    const QSqlRecord rec = q.record();
    const int t = rec.indexOf(textField);
    const int c = codeField.isEmpty() ? -1 : rec.indexOf(codeField);
    // An empty codeField leaves c at -1 on purpose; c counts as an error only when a code column
    // was asked for. Items the filler added before this call stay in the combo when it throws.
    if (t < 0 || (!codeField.isEmpty() && c < 0))
        throw DbError(QStringLiteral("字段不存在：") + (t < 0 ? textField : codeField));
    const bool tBit = isBitField(rec.field(t));
    while (q.next()) {
        const QString text = variantText(q.value(t), tBit);
        if (c < 0)
            combo.addItem(text, std::nullopt);
        else
            combo.addItem(text, variantText(q.value(c)));
    }
}

// Table and column names cannot be bound to placeholders, so they are checked before they join the
// text. Only the clause of `where` goes in here; the caller must hand the params of the same
// `where` to addRows.
QString selectAll(const QString& table, const SqlWhere& where, const QString& orderBy)
{
    requireSqlName(table);
    requireSqlName(orderBy, true);
    QString sql = QStringLiteral("select * from ") + table;
    if (!where.isEmpty())
        sql += QLatin1Char(' ') + where.clause();
    return sql + QStringLiteral(" order by ") + orderBy;
}

// A filled list starts with nothing chosen; the caller picks the item it wants.
void noSelection(ComboTarget& combo) { combo.setCurrentIndex(-1); }

} // namespace

// ListCombo

void ListCombo::clear()
{
    m_items.clear();
    m_current = -1;
}

// Leaves the selection alone, whereas a QComboBox normally selects the first item put into an
// empty box.
void ListCombo::addItem(const QString& text, const std::optional<QString>& code)
{
    Item it{text, std::nullopt};
    if (code)
        it.object = TMyObject{*code};
    m_items.push_back(std::move(it));
}

QString ListCombo::itemText(int index) const
{
    checkIndex(index, count());
    return m_items.at(index).text;
}

QString ListCombo::itemCode(int index) const
{
    checkIndex(index, count());
    const auto& o = m_items.at(index).object;
    if (!o)
        throw DbError(QStringLiteral("该项没有编码"));
    return o->comboS;
}

// An index outside the list clears the selection instead of throwing: with 3 items, 2 is kept and
// 3 becomes -1.
void ListCombo::setCurrentIndex(int index) { m_current = (index >= 0 && index < count()) ? index : -1; }

QStringList ListCombo::texts() const
{
    QStringList out;
    for (const Item& it : m_items)
        out << it.text;
    return out;
}

// QComboBoxTarget

void QComboBoxTarget::clear() { m_box->clear(); }

void QComboBoxTarget::addItem(const QString& text, const std::optional<QString>& code)
{
    // An item without a code gets an invalid QVariant, which itemCode can tell from a code that is
    // an empty string.
    m_box->addItem(text, code ? QVariant(*code) : QVariant());
}

int QComboBoxTarget::count() const { return m_box->count(); }

QString QComboBoxTarget::itemText(int index) const
{
    // QComboBox answers a bad index with an empty string, so this check is what makes it throw as
    // ListCombo does.
    checkIndex(index, count());
    return m_box->itemText(index);
}

QString QComboBoxTarget::itemCode(int index) const
{
    checkIndex(index, count());
    const QVariant v = m_box->itemData(index, Qt::UserRole);
    if (!v.isValid())
        throw DbError(QStringLiteral("该项没有编码"));
    return v.toString();
}

int QComboBoxTarget::currentIndex() const { return m_box->currentIndex(); }

// Slots connected to the box's currentIndexChanged run when this changes the index, even in the
// middle of a fill.
void QComboBoxTarget::setCurrentIndex(int index) { m_box->setCurrentIndex(index); }

// Copies of the reference share the adapter, and the last one frees it; the QComboBox is not owned
// and must outlive them. m_owned is declared before m_target, so it is already set when m_target
// reads it.
ComboRef::ComboRef(QComboBox* box) : m_owned(std::make_shared<QComboBoxTarget>(box)), m_target(m_owned.get()) {}

// Codes

QString getComCode(ComboRef combo, int index) { return combo->itemCode(index); }

QString getStdComCode(ComboRef combo, int index) { return combo->itemCode(index); }

QString getComCode(ComboRef combo) { return combo->itemCode(combo->currentIndex()); }

// Fillers

void fillComCode(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
                 const QString& orderBy, const QString& firstItemText)
{
    combo->clear();
    // Built before the first item is added, so a rejected name leaves the combo empty.
    const QString sql = selectAll(table, {}, orderBy);
    if (!firstItemText.isEmpty())
        combo->addItem(firstItemText, kAllCode);
    addRows(*combo, sql, {}, textField, codeField);
    // Needed for a QComboBox, which may have selected its first item during the fill.
    noSelection(*combo);
}

void fillComCodeWhere(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
                      const QString& orderBy, const SqlWhere& where, const QString& lastItemText)
{
    combo->clear();
    addRows(*combo, selectAll(table, where, orderBy), where.params(), textField, codeField);
    if (!where.isEmpty() && !lastItemText.isEmpty())
        combo->addItem(lastItemText, kAllCode);
    noSelection(*combo);
}

SqlWhere operatorCkWhere()
{
    return SqlWhere::like(QStringLiteral("ck_asn"), QStringLiteral("%") + gOperatorSn + QStringLiteral("%"));
}

void fillOperatorCk(ComboRef combo, const QString& extraItem)
{
    // This switch is gCsCgyh, while warehouseBindingOn tests gCsShtc, so the two bindings can be
    // on independently. With gCsCgyh "1", role "100002" gets the filtered list and role "100001"
    // the full one.
    if (gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"))
        fillComCodeWhere(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                         QStringLiteral("id"), operatorCkWhere(), extraItem);
    else
        fillComCode(combo, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"), extraItem);
}

void fillComCodeWhereFirst(ComboRef combo, const QString& table, const QString& textField,
                           const QString& codeField, const QString& orderBy, const SqlWhere& where,
                           const QString& firstItemText)
{
    combo->clear();
    const QString sql = selectAll(table, where, orderBy);
    // Unlike the last item of fillComCodeWhere, this one is added even when the condition is
    // empty.
    if (!firstItemText.isEmpty())
        combo->addItem(firstItemText, kAllCode);
    addRows(*combo, sql, where.params(), textField, codeField);
    noSelection(*combo);
}

void fillComCk(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
               const QString& orderBy, const SqlWhere& where, const QString& firstItemText)
{
    combo->clear();
    const QString sql = selectAll(table, where, orderBy);
    // The literal repeats kAllCkItem; both must stay equal, or callers passing the constant lose
    // the item without an error.
    if (firstItemText == QStringLiteral("所有仓库"))
        combo->addItem(firstItemText, kAllCode);
    addRows(*combo, sql, where.params(), textField, codeField);
    noSelection(*combo);
}

void fillStdComCode(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
                    const QString& orderBy)
{
    combo->clear();
    addRows(*combo, selectAll(table, SqlWhere(), orderBy), {}, textField, codeField);
    noSelection(*combo);
}

// With blankFirst "1" and extraItem "X" the list is "X", blank, rows; fillStdComText gives blank,
// "X", rows. No item has a code, so itemCode throws DbError for each.
void fillComText(ComboRef combo, const QString& table, const QString& textField, const QString& orderBy,
                 const QString& blankFirst, const QString& extraItem)
{
    combo->clear();
    const QString sql = selectAll(table, {}, orderBy);
    if (!extraItem.isEmpty())
        combo->addItem(extraItem, std::nullopt);
    if (blankFirst == QLatin1String("1"))
        combo->addItem(QString(), std::nullopt);
    addRows(*combo, sql, {}, textField, {});
    noSelection(*combo);
}

void fillStdComText(ComboRef combo, const QString& table, const QString& textField, const QString& orderBy,
                    const QString& blankFirst, const QString& extraItem)
{
    combo->clear();
    const QString sql = selectAll(table, {}, orderBy);
    if (blankFirst == QLatin1String("1"))
        combo->addItem(QString(), std::nullopt);
    if (!extraItem.isEmpty())
        combo->addItem(extraItem, std::nullopt);
    addRows(*combo, sql, {}, textField, {});
    noSelection(*combo);
}

void fillComZt(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
               const QString& orderBy)
{
    combo->clear();
    // The names are checked here because this statement needs its own sort order and does not go
    // through selectAll.
    requireSqlName(table);
    requireSqlName(orderBy, true);
    // A true bit is 1 here, so the default set sorts first only in descending order.
    const QString sql = QStringLiteral("select * from ") + table +
                        QStringLiteral(" where zt_forbid=0 order by zt_default desc,") + orderBy;
    addRows(*combo, sql, {}, textField, codeField, ztDb());
    noSelection(*combo);
}

// Both balance items share code "2", so the code alone does not tell payable from receivable.
// Another `kind` leaves just the first item.
void fillComJsfs(ComboRef combo, const QString& kind)
{
    combo->clear();
    combo->addItem(QStringLiteral("按实付款结算"), QStringLiteral("1"));
    if (kind == QLatin1String("cg"))
        combo->addItem(QStringLiteral("余款记入应付帐"), QStringLiteral("2"));
    else if (kind == QLatin1String("xs"))
        combo->addItem(QStringLiteral("余款记入应收帐"), QStringLiteral("2"));
    noSelection(*combo);
}

bool warehouseBindingOn() { return isParaOn(gCsShtc) && gRoleSn != QLatin1String("100001"); }

// `alias` is pasted in as it is and must bring its own dot: "a." gives a.ck_sn. The outer brackets
// keep the "or" from loosening conditions joined to it with "and".
QString warehouseBindingClause(const QString& alias)
{
    return QStringLiteral("(") + alias + QStringLiteral("ck_sn='-1' or ") + alias +
           QStringLiteral("ck_sn in (select ck_sn from jxc_ckxx where ck_asn like ?))");
}

QString warehouseBindingValue() { return QStringLiteral("%") + gOperatorSn + QStringLiteral("%"); }

void fillComUser(ComboRef combo, const QString& flagColumn, const QString& firstItemText)
{
    combo->clear();
    if (!flagColumn.isEmpty())
        requireSqlName(flagColumn);
    const bool bound = warehouseBindingOn();
    QString sql = QStringLiteral("select * from jxc_user where u_jy=0");
    SqlParams params;
    if (bound) {
        // The clause and its value are added in the same branch, so the number of placeholders and
        // params stays equal.
        sql += QStringLiteral(" and ") + warehouseBindingClause();
        params << warehouseBindingValue();
    }
    if (!flagColumn.isEmpty())
        sql += QStringLiteral(" and ") + flagColumn + QStringLiteral("<>0");
    sql += QStringLiteral(" order by id");
    // Under the binding the list holds nothing but table rows, so callers cannot count on finding
    // code "-1" in it.
    if (!firstItemText.isEmpty() && !bound)
        combo->addItem(firstItemText, kAllCode);
    addRows(*combo, sql, params, QStringLiteral("u_name"), QStringLiteral("u_sn"));
    noSelection(*combo);
}

void fillComYwy(ComboRef combo, const QString& textField, const QString& codeField, const QString& lastItemText)
{
    combo->clear();
    requireSqlName(textField);
    requireSqlName(codeField);
    // The list enters as text even when the customer has none: instr of NULL would hide everyone.
    QString list = getSqlValue(QStringLiteral("select kh_usn from jxc_khxx where kh_sn=?"), {gKhSn});
    // A null QString would be bound as SQL NULL. With "" instead, instr gives 0 for each code and
    // all salesmen fall into the second group.
    if (list.isNull())
        list = QStringLiteral("");
    const bool bound = warehouseBindingOn();
    const QString bind = bound ? QStringLiteral(" and ") + warehouseBindingClause() : QString();
    // With the list "1001,1003", instr gives 1 for 1001 and 6 for 1003, so both get dsort 1; 1002
    // gives 0 and gets dsort 2. Only u_sn, u_name and dsort are selected, so another textField or
    // codeField makes addRows throw.
    const QString sql =
        QStringLiteral("select u_sn,u_name,1 as dsort from jxc_user where u_jy=0 and u_xs<>0 and instr(?,u_sn)>0") +
        bind +
        QStringLiteral(" union select u_sn,u_name,2 as dsort from jxc_user where u_jy=0 and u_xs<>0 and "
                       "instr(?,u_sn)=0") +
        bind + QStringLiteral(" order by dsort,u_sn");
    // The order must follow the placeholders of the union: list, binding value, list, binding
    // value; without the binding, just the list twice.
    SqlParams params{list};
    if (bound)
        params << warehouseBindingValue();
    params << list;
    if (bound)
        params << warehouseBindingValue();
    addRows(*combo, sql, params, textField, codeField);
    if (!lastItemText.isEmpty())
        combo->addItem(lastItemText, kAllCode);
    // When no salesman matches, the item selected here is lastItemText with code "-1", if it was
    // given.
    combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
}

} // namespace velko
