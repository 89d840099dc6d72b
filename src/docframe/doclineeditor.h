#pragma once
// The line editor of the trade kinds (TF_Cgjh_Sele): one line's unit,
// price, tax, discount, quantity and note, with the goods' history and,
// for kinds with quotes, the quotes; it edits a line of the document being
// entered, of the pending one or a row staged in the picker. It reaches the
// window through its parents as their DocHost, and the staged row through
// the picker that opened it as its StagingHost.
#include "core/dataset.h"
#include "docframe/docentry.h"
#include "docframe/dochost.h"
#include "docframe/docwidgetsfwd.h"
#include "docframe/lineeditor.h"

#include <QDialog>
#include <QHash>

namespace velko::doc {

class DocLineEditor : public QDialog {
    Q_OBJECT
public:
    DocLineEditor(const DocKind& kind, QWidget* parent = nullptr);
    ~DocLineEditor() override;

    void FormActivate();
    void btnOKClick();
    LineEditor& editor() { return m_ed; }

    QLabel *gsn = nullptr, *gname = nullptr, *ggname = nullptr, *dwname = nullptr, *gkc = nullptr, *gscjj = nullptr;
    // The goods' maker, colour (with cs_cs026) and note, and the colour's caption.
    QLabel *gsccs = nullptr, *colorname = nullptr, *lcolor = nullptr, *gbz = nullptr;
    QComboBox* comDw = nullptr;
    QLineEdit *tgpjjj = nullptr, *ttax = nullptr, *ttaxdj = nullptr, *tdzl = nullptr, *tsl = nullptr, *tzje = nullptr,
              *tnote = nullptr;
    // Retail price and discounted price, display only (kinds that show them).
    QLineEdit* tlsj = nullptr;
    QLabel* lzhj = nullptr;
    Grid* historyGrid = nullptr;
    Grid* quotesGrid = nullptr; // kinds with quotes
    QTabWidget* tabs = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr, *btnPic = nullptr;

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    // The document window the editor serves (null without one).
    DocHost* host() const { return hostOf<DocHost>(this); }
    // An edit with the captions of its row.
    void setRowVisible(QWidget* edit, bool on);

private:
    void showValues(QLineEdit* except = nullptr);
    // A double-click on the history's row `r` takes what the kind says.
    void takeHistoryRow(int r);
    const DocKind& m_kind;
    LineEditor m_ed;
    DocHeader m_pendingHeader; // the pending document served (gDjMode tag + "sh")
    DataSet m_history, m_quotes;
    DataSetModel* m_historyModel = nullptr;
    DataSetModel* m_quotesModel = nullptr;
    // The captions of the rows of the price, tax and discount edits, hidden with them.
    QHash<QWidget*, QList<QWidget*>> m_rowLabels;
    bool m_guard = false;
};

} // namespace velko::doc
