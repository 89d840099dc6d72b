#pragma once
// Combo boxes whose items carry the code of their record, and the fillers
// that load them from the account set.
//
// The fillers work on a small interface, ComboTarget, so that they run
// without windows in tests and fill any QComboBox through QComboBoxTarget.
// A ComboRef is made implicitly from either, so callers write
// fillComCode(ui->comCk, ...) or fillComCode(listCombo, ...).
//
// Every filler clears the combo first and leaves nothing selected (only
// fillComYwy selects its first item): the caller chooses the item it wants.
//
// Table, column and order-by texts are the code's own names; a where clause
// is SQL text of the code with "?" placeholders whose values come in
// `params`, never text typed by a person.
#include "core/db.h"
#include "core/sqlwhere.h"

#include <QString>
#include <QVector>
#include <memory>
#include <optional>

class QComboBox;

namespace velko {

// The object behind a combo item: the code of its record, "-1" for an item
// that stands for all records or for adding a new one.
class TMyObject {
public:
    QString comboS;
};

// The little a filler needs of a combo box.
class ComboTarget {
public:
    virtual ~ComboTarget() = default;
    virtual void clear() = 0;
    // Adds an item; without a code the item carries no TMyObject.
    virtual void addItem(const QString& text, const std::optional<QString>& code) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0;
    // The code of an item; throws std::out_of_range outside the list and
    // DbError for an item without a code.
    virtual QString itemCode(int index) const = 0;
    virtual int currentIndex() const = 0;
    virtual void setCurrentIndex(int index) = 0;
};

// An in-memory combo: tests, and lists that are no widget.
class ListCombo final : public ComboTarget {
public:
    void clear() override;
    void addItem(const QString& text, const std::optional<QString>& code) override;
    int count() const override { return int(m_items.size()); }
    QString itemText(int index) const override;
    QString itemCode(int index) const override;
    int currentIndex() const override { return m_current; }
    void setCurrentIndex(int index) override;
    QStringList texts() const;

private:
    struct Item {
        QString text;
        std::optional<TMyObject> object;
    };
    QVector<Item> m_items;
    int m_current = -1;
};

// A QComboBox seen as a ComboTarget; the code is kept in the item's
// Qt::UserRole data.
class QComboBoxTarget final : public ComboTarget {
public:
    explicit QComboBoxTarget(QComboBox* box) : m_box(box) {}
    void clear() override;
    void addItem(const QString& text, const std::optional<QString>& code) override;
    int count() const override;
    QString itemText(int index) const override;
    QString itemCode(int index) const override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    QComboBox* box() const { return m_box; }

private:
    QComboBox* m_box;
};

// A reference to either kind of combo.
class ComboRef {
public:
    ComboRef(ComboTarget& target) : m_target(&target) {} // NOLINT(google-explicit-constructor)
    ComboRef(QComboBox* box);                            // NOLINT(google-explicit-constructor)
    ComboTarget* operator->() const { return m_target; }
    ComboTarget& operator*() const { return *m_target; }

private:
    std::shared_ptr<ComboTarget> m_owned;
    ComboTarget* m_target;
};

// The code of the item at `index` (callers pass the selected index); an index
// outside the list (-1: nothing chosen) throws std::out_of_range.
QString getComCode(ComboRef combo, int index);
QString getStdComCode(ComboRef combo, int index);
// The code of the selected item.
QString getComCode(ComboRef combo);

// "select * from table order by orderBy": firstItemText (code "-1") first when
// not empty, then one item per row, text textField, code codeField.
void fillComCode(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
                 const QString& orderBy, const QString& firstItemText = {});
// "select * from table where ... order by orderBy"; lastItemText (code "-1")
// last, only when both the condition and the text are not empty.
void fillComCodeWhere(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
                      const QString& orderBy, const SqlWhere& where, const QString& lastItemText = {});
// The warehouses an operator may use, text ck_name, code ck_sn, by id: with
// operators bound to warehouses (cs_cgyh "1") and a role other than "100001"
// only those whose ck_asn holds the operator's code, `extraItem` (code "-1")
// last; otherwise every warehouse, `extraItem` first. No extra item when empty.
void fillOperatorCk(ComboRef combo, const QString& extraItem = {});
// The first item of a warehouse choice that means every warehouse.
inline const QString kAllCkItem = QStringLiteral("所有仓库");
// The condition of that binding: ck_asn like "%" + operator code + "%".
SqlWhere operatorCkWhere();
// As fillComCodeWhere with firstItemText (code "-1") first when not empty.
void fillComCodeWhereFirst(ComboRef combo, const QString& table, const QString& textField,
                           const QString& codeField, const QString& orderBy, const SqlWhere& where,
                           const QString& firstItemText = {});
// Warehouse combo: firstItemText (code "-1") first only when it is "所有仓库".
void fillComCk(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
               const QString& orderBy, const SqlWhere& where, const QString& firstItemText = {});
// One item per row with its code.
void fillStdComCode(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
                    const QString& orderBy);
// extraItem first when not empty, then an empty item when blankFirst is "1",
// then the values of textField; no codes.
void fillComText(ComboRef combo, const QString& table, const QString& textField, const QString& orderBy,
                 const QString& blankFirst = {}, const QString& extraItem = {});
// An empty item first when blankFirst is "1", then extraItem when not empty,
// then the values; no codes.
void fillStdComText(ComboRef combo, const QString& table, const QString& textField, const QString& orderBy,
                    const QString& blankFirst = {}, const QString& extraItem = {});
// Account sets of the catalogue that are not forbidden, the default first;
// the caller opens and closes the catalogue (openZtDatabase).
void fillComZt(ComboRef combo, const QString& table, const QString& textField, const QString& codeField,
               const QString& orderBy);
// Settlement: "按实付款结算" (code "1"), then for "cg" "余款记入应付帐", for
// "xs" "余款记入应收帐" (code "2").
void fillComJsfs(ComboRef combo, const QString& kind);
// Active employees (u_jy=0; with a flag column such as "u_cg" or "u_xs" only
// those with it set), text u_name, code u_sn, under the warehouse binding;
// firstItemText (code "-1") first when not empty and the role is "100001"
// or cs_shtc is off.
void fillComUser(ComboRef combo, const QString& flagColumn = {}, const QString& firstItemText = {});
// Salesmen for the customer gKhSn: its own salesmen (kh_usn) first, then the
// others, each group by u_sn, under the warehouse binding; lastItemText (code
// "-1") last when not empty; the first item is selected.
void fillComYwy(ComboRef combo, const QString& textField = QStringLiteral("u_name"),
                const QString& codeField = QStringLiteral("u_sn"), const QString& lastItemText = {});

// True when the warehouse binding of lists applies: cs_shtc on and a role
// other than "100001".
bool warehouseBindingOn();
// The binding's condition: ck_sn (of `alias`, such as "a.") is "-1" or a
// warehouse whose ck_asn holds the operator's code; its one "?" takes
// warehouseBindingValue().
QString warehouseBindingClause(const QString& alias = {});
QString warehouseBindingValue();

} // namespace velko
