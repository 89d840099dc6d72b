/*
 * Maintains small code-and-name tables through one list window and one add dialog, with SQL,
 * captions and rules all taken from a constant descriptor row. Adding stores the trimmed, escaped
 * name under a new code, reloads the list and moves it to that row; for some callers the name is
 * also picked back at once. Deleting and confirming both hand the list's current name to the
 * caller. Windows keep a reference to their descriptor, so it must outlive them.
 */
#include "masterdata/dictionaries.h"

#include "core/combo.h"
#include "core/globals.h"
#include "core/numbering.h"
#include "core/pickback.h"
#include "core/safestr.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

// Values are positional and must follow the field order of DictSpec. The rows have static storage,
// so pointers handed out by dictSpec and dictSpecs stay valid for the whole run.
const DictSpec kDicts[] = {
    {"TF_Dwgl", "单位管理", "jxc_dw", "dw_sn", "dw_name", "编号", "单位名称", "增加单位", "单位名称：", 32, false,
     "单位名称必须填写！", "您确定要删除该单位信息吗！", "id desc", "", "", "增加新单位...", true},
    {"TF_Color", "颜色管理", "jxc_color", "color_sn", "color_name", "编号", "颜色名称", "颜色", "颜色名称：", 64, false,
     "颜色名称必须填写！", "您确定要删除该颜色信息吗！", "id desc", "", "", "", true},
    {"TF_Ggxh", "规格型号", "jxc_ggxh", "gg_sn", "gg_name", "编号", "规格型号", "增加规格型号", "规格型号名称：", 64, true,
     "规格型号名称必须填写！", "您确定要删除该规格型号吗！", "id desc", "", "", "", true},
    {"TF_HJxx", "库位信息", "jxc_hjxx", "hj_sn", "hj_name", "库位编号", "库位名称", "增加货架信息", "货架名称：", 64, false,
     "库位名称必须填写！", "您确定要删除该库位信息吗！", "id", "100001", "默认库位不能删除！", "", false},
};

// The literals hold Chinese text, so they are decoded as UTF-8; a Latin-1 conversion would garble
// the captions.
QString s(const char* t) { return QString::fromUtf8(t); }

ListSpec listSpecOf(const DictSpec& d)
{
    ListSpec spec;
    spec.title = s(d.title);
    spec.columns = {{s(d.codeField), s(d.codeCaption)}, {s(d.nameField), s(d.nameCaption)}};
    spec.hiddenFields = {QStringLiteral("id")};
    spec.size = QSize(420, 460);
    spec.sql = fixedListSql(QStringLiteral("select * from ") + s(d.table), s(d.order));
    return spec;
}

} // namespace

const DictSpec* dictSpec(const QString& formKey)
{
    for (const DictSpec& d : kDicts)
        if (formKey == QLatin1String(d.formKey))
            return &d;
    return nullptr;
}

QVector<const DictSpec*> dictSpecs()
{
    QVector<const DictSpec*> out;
    for (const DictSpec& d : kDicts)
        out << &d;
    return out;
}

QString addDictEntry(const DictSpec& spec, const QString& name)
{
    const QString n = name.trimmed();
    if (n.isEmpty()) {
        prompt().information(kCaptionSystem, s(spec.emptyMessage));
        return {};
    }
    // This form, not the typed one, goes into the table and back to the caller, so later lookups
    // by name must use it.
    const QString stored = getSafeStr(n);
    // Opened before the code is drawn, so that taking the number and inserting the row fall in one
    // transaction.
    Transaction tx;
    const QString code = getNewSN(s(spec.table), s(spec.codeField));
    // Table and column names cannot be bound as parameters, so they come from the descriptor,
    // while code and name are bound. For units this gives "insert into jxc_dw (dw_sn,dw_name)
    // values (?,?)".
    execSql(QStringLiteral("insert into %1 (%2,%3) values (?,?)").arg(s(spec.table), s(spec.codeField), s(spec.nameField)),
            {code, stored});
    tx.commit();
    return stored;
}

bool deleteDictEntry(const DictSpec& spec, const QString& code)
{
    // The first character is tested because "" means no protected code; without that test an empty
    // code would match it and show an empty message.
    if (*spec.builtinCode && code == QLatin1String(spec.builtinCode)) {
        prompt().information(kCaptionSystem, s(spec.builtinMessage));
        return false;
    }
    if (!prompt().question(kCaptionRemind, s(spec.deleteQuestion)))
        return false;
    Transaction tx;
    execSql(QStringLiteral("delete from %1 where %2=?").arg(s(spec.table), s(spec.codeField)), {code});
    tx.commit();
    return true;
}

void fillDictCombo(const DictSpec& spec, QComboBox* box, const QString& select)
{
    // Read before the refill, which replaces the items and can change the edit text.
    const QString typed = box->currentText();
    // Keeps the caller's change handlers from running while the items and the index are replaced.
    const QSignalBlocker block(box);
    fillStdComText(box, s(spec.table), s(spec.nameField), s(spec.order), {}, s(spec.extraFirstItem));
    const int i = select.isEmpty() ? -1 : box->findText(select);
    box->setCurrentIndex(i);
    // Index -1 leaves the edit blank, so the typed text is put back when no entry was asked for. A
    // requested name that is not found leaves the edit empty instead.
    if (i < 0 && box->isEditable())
        box->setEditText(select.isEmpty() ? typed : QString());
}

// ---- list window -------------------------------------------------------------

TF_Dict::TF_Dict(const DictSpec& spec, QWidget* parent) : ListWindow(listSpecOf(spec), parent), m_dict(spec)
{
    setObjectName(s(spec.formKey));
    addAction({QStringLiteral("add"), QStringLiteral("增加"), {}, false, false, [this] { btnAddClick(); }});
    addAction({QStringLiteral("dele"), QStringLiteral("删除"), {}, true, false, [this] { btnDeleClick(); }});
    addAction({QStringLiteral("ok"), QStringLiteral("确定"), {}, false, false, [this] { btnOKClick(); }});
    addAction({QStringLiteral("exit"), QStringLiteral("退出"), {}, false, false, [this] { reject(); }});
    setModifyAction(QStringLiteral("ok"));
    finishActions();
}

void TF_Dict::btnAddClick()
{
    TF_DictAdd dlg(m_dict, this, this);
    runModal(dlg);
}

void TF_Dict::btnDeleClick()
{
    if (!deleteDictEntry(m_dict, currentText(s(m_dict.codeField))))
        return;
    // The reload comes first, so that the caller's combo box is refilled without the deleted name
    // and gets the row that is current afterwards.
    selectData();
    setComValue();
}

void TF_Dict::btnOKClick()
{
    setComValue();
    accept();
}

void TF_Dict::setComValue() { pickBack(s(m_dict.formKey), currentText(s(m_dict.nameField))); }

// ---- add dialog --------------------------------------------------------------

TF_DictAdd::TF_DictAdd(const DictSpec& spec, TF_Dict* list, QWidget* parent)
    : CardDialog(CardMode::Add, parent), m_dict(spec), m_list(list)
{
    setWindowTitle(s(spec.addTitle));
    auto* lay = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setMaxLength(spec.maxLength);
    tname->setMinimumWidth(220);
    if (spec.keyFilter)
        installKeyFilter(tname);
    form->addRow(s(spec.addLabel), tname);
    lay->addLayout(form);
    lay->addLayout(buttonRow());
}

void TF_DictAdd::FormActivate()
{
    // The shelf dialog keeps what was typed before.
    if (QLatin1String(m_dict.formKey) != QLatin1String("TF_HJxx"))
        tname->clear();
    tname->setFocus();
}

void TF_DictAdd::btnSaveClick()
{
    // An empty result means the name was refused and the message already shown; the dialog stays
    // open for another try.
    const QString stored = addDictEntry(m_dict, tname->text());
    if (stored.isEmpty())
        return;
    if (m_list) {
        m_list->selectData();
        // Searches for the stored name, since the escaped text can differ from what was typed.
        m_list->locateRow(s(m_dict.nameField), stored);
    }
    // Only the two goods card callers receive the new name right away; for others the combo box
    // waits until the list itself picks back.
    if (m_dict.addRefreshesCards
        && (gPickCaller == QLatin1String("spxxgl_add") || gPickCaller == QLatin1String("spxxgl_modi")))
        pickBack(s(m_dict.formKey), stored);
    accept();
}

} // namespace velko
