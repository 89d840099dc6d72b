#pragma once
// The Excel line-import wizard of a kind: step one reads a workbook into
// staging rows, step two shows each row's status and "导入(F5)" copies the
// good ones into the document window's entry. A kind's dialog is a thin
// subclass naming itself (TF_Cgjh_Import); the work is LineImport's.
#include "core/dataset.h"
#include "docframe/docwidgetsfwd.h"
#include "docframe/lineimport.h"

#include <QDialog>
#include <functional>

namespace velko::doc {

class DocHost;

class DocImportDialog : public QDialog {
    Q_OBJECT
public:
    DocImportDialog(const DocKind& kind, QWidget* parent = nullptr);
    ~DocImportDialog() override;

    void FormActivate();
    // Reads `path` (the open dialog's choice when empty).
    void btnOpenClick(const QString& path = {});
    void btnNext3Click();
    void btnPrev4Click();
    void btnImportClick();

    LineImport& importer() { return m_import; }
    // A window that hands its entry and its refresh here (the stocktake)
    // serves them; without it the document window that opened the dialog does.
    void setEntry(std::function<DocEntry*()> entry, std::function<void()> refresh)
    {
        m_entrySource = std::move(entry);
        m_refresh = std::move(refresh);
    }
    DataSet& preview() { return m_preview; }

    QStackedWidget* steps = nullptr;
    QPushButton *btnOpen = nullptr, *btnNext3 = nullptr, *btnExit3 = nullptr, *btnPrev4 = nullptr,
                *btnImport = nullptr, *btnExit4 = nullptr;
    QLabel* urlExcel = nullptr;
    Grid* cxGrid1View = nullptr;

public:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // Step one's notes after the template line, in place of the general ones.
    void replaceNotes(QWidget* notes);
    DocEntry* entry() const;

private:
    const DocKind& m_kind;
    LineImport m_import;
    DataSet m_preview;
    DataSetModel* m_model = nullptr;
    std::function<DocEntry*()> m_entrySource;
    std::function<void()> m_refresh;
    QWidget* m_notes = nullptr;
    DocHost* m_host = nullptr; // the window that opened the dialog, if a document window
    void refresh() const;
    DocHost* target() const;
};

} // namespace velko::doc
