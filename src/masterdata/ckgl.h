/*
 * Declares the Qt windows for browsing, editing and searching warehouses. The search dialog keeps
 * a pointer to the list it serves, and the list can hold a finished query that stands in for the
 * one built from its search key.
 */
#pragma once
// The warehouse list "仓库管理" with its card (add / modify) and search dialog.
#include "core/cardframe.h"
#include "core/listwindow.h"
#include "masterdata/boundsql.h"

#include <optional>

class QCheckBox;
class QLineEdit;

namespace velko {

class NameCheckTree;

class TF_Ckgl : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Ckgl(QWidget* parent = nullptr);

    void btnAddClick();
    void btnModiClick();
    void btnDeleClick();
    void btnSearchClick();
    void btnPrinClick();
    // Shows the rows of a search dialog until the next query.
    void showSearchResult(const BoundSql& sql);

protected:
    SortableSql listSql(const QString& key, SqlParams& params) override;
    void FormActivate() override;
    void afterRefresh() override;

private:
    // Unset while no dialog search is in force. A BoundSql carries its bound values along with the
    // text, so the query can run again after the dialog has closed.
    std::optional<BoundSql> m_searchResult;
};

// TF_Ckgl_Add / TF_Ckgl_Modi.
class TF_Ckgl_Card : public CardDialog {
    Q_OBJECT
public:
    TF_Ckgl_Card(CardMode mode, const QString& code, QWidget* parent = nullptr);

    QLineEdit *tname = nullptr, *tfzr = nullptr, *ttele = nullptr, *taddress = nullptr, *tnote = nullptr;
    QCheckBox *chkDefault = nullptr, *chkPos = nullptr;
    NameCheckTree* tree = nullptr;
    const QString& code() const { return m_code; }

protected:
    void FormActivate() override;
    void btnSaveClick() override;

private:
    QString m_code;
};

class TF_Ckgl_Search : public CardDialog {
    Q_OBJECT
public:
    explicit TF_Ckgl_Search(TF_Ckgl* list, QWidget* parent = nullptr);
    QLineEdit *tname = nullptr, *tfzr = nullptr, *ttele = nullptr, *taddress = nullptr;
    void btnOKClick();

protected:
    // The base dialog's save command ends in the same search as btnOKClick.
    void btnSaveClick() override { btnOKClick(); }

private:
    // Plain pointer, not owned.
    TF_Ckgl* m_list;
};

} // namespace velko
