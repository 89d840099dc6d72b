#pragma once
// The four dictionaries of the goods card (units, colours, specifications,
// shelf locations): one list window and one add dialog, configured by a
// descriptor per dictionary. The list picks its current entry back into the
// combo box of whoever opened it, through the pick-back table
// (core/pickback.h) under the window's key and gPickCaller.
#include "core/cardframe.h"
#include "core/listwindow.h"

class QComboBox;
class QLineEdit;

namespace velko {

struct DictSpec {
    const char* formKey;        // "TF_Dwgl"
    const char* title;          // "单位管理"
    const char* table;          // "jxc_dw"
    const char* codeField;      // "dw_sn"
    const char* nameField;      // "dw_name"
    const char* codeCaption;    // "编号"
    const char* nameCaption;    // "单位名称"
    const char* addTitle;       // "增加单位"
    const char* addLabel;       // "单位名称："
    int maxLength;              // of the name edit
    bool keyFilter;             // the name edit drops the search edits' characters
    const char* emptyMessage;   // "单位名称必须填写！"
    const char* deleteQuestion; // "您确定要删除该单位信息吗！"
    const char* order;          // "id desc"
    const char* builtinCode;    // a code that cannot be deleted, or ""
    const char* builtinMessage;
    const char* extraFirstItem; // first item of the callers' combo boxes ("增加新单位..."), or ""
    bool addRefreshesCards;     // the add dialog refreshes a goods card that opened the list
};

// The descriptor of a dictionary window key; nullptr for another key.
const DictSpec* dictSpec(const QString& formKey);
// Every dictionary.
QVector<const DictSpec*> dictSpecs();

// The text of the unit lists' first item.
inline const QString kNewUnitItem = QStringLiteral("增加新单位...");

// Adds an entry: refuses an empty trimmed name with the dictionary's message;
// the code is the next master code, the name getSafeStr of the trimmed text.
// The stored name, or empty when refused.
QString addDictEntry(const DictSpec& spec, const QString& name);
// Deletes the entry of `code`: the built-in code refused, then the question.
// True when deleted.
bool deleteDictEntry(const DictSpec& spec, const QString& code);
// Refills a caller's combo box from the dictionary (its extra first item,
// then the names in the dictionary's order) and selects `select` when it is
// in the list, else nothing. The typed text of an editable box is kept
// when nothing is selected.
void fillDictCombo(const DictSpec& spec, QComboBox* box, const QString& select = {});

class TF_Dict : public ListWindow {
    Q_OBJECT
public:
    TF_Dict(const DictSpec& spec, QWidget* parent = nullptr);
    const DictSpec& dict() const { return m_dict; }

    void btnAddClick();
    void btnDeleClick();
    void btnOKClick();
    // Refills the caller's combo box with the current row selected.
    void setComValue();

private:
    const DictSpec& m_dict;
};

class TF_DictAdd : public CardDialog {
    Q_OBJECT
public:
    TF_DictAdd(const DictSpec& spec, TF_Dict* list, QWidget* parent = nullptr);
    QLineEdit* tname = nullptr;

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    const DictSpec& m_dict;
    TF_Dict* m_list;
};

} // namespace velko
