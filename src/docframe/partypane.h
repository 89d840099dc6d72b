#pragma once
// The party picker pane of the document window's pending and query tabs.
#include "core/dataset.h"
#include "docframe/dockind.h"
#include "docframe/docwidgetsfwd.h"

#include <QWidget>

namespace velko::doc {

// The party picker pane of both tabs: parties that are not forbidden, a
// filter typed in the tab's party edit, "确定(F5)" hands the pick back.
class PartyPane : public QWidget {
    Q_OBJECT
public:
    PartyPane(const DocKind& kind, QWidget* parent);
    ~PartyPane() override;
    void open(); // loads the parties and shows the pane unfiltered
    void filter(const QString& key);
    // The picked party's name, empty when none is selected.
    QString pickedName() const;

    QCheckBox* chkGhsAll = nullptr;
    Grid* cxGrid4View = nullptr;
    QPushButton *btnGhs2OK = nullptr, *btnGhs2Exit = nullptr;

signals:
    void picked(const QString& name);
    void allChosen();

private:
    const DocKind& m_kind;
    DataSet m_parties;
    DataSetModel* m_model = nullptr;
};

// The party's noun from its label: "客户名称：" and "供货商：" give "客户" and "供货商".
QString partyNoun(const DocKind& k);

} // namespace velko::doc
