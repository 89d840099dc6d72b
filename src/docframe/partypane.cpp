/*
 * Lets the user pick a party by name for the tab that owns the pane. Opening it loads the kind's
 * parties and shows them unfiltered; text typed in the tab then narrows the loaded rows without a
 * new query. A pick or the "all" box hides the pane first and then emits a signal, so the tab
 * decides what to search for.
 */
#include "docframe/partypane.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "docframe/docgrids.h"
#include "docframe/docui.h"
#include "platform/grid.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velko::doc {

// The party's noun from its label: "客户名称：" and "供货商：" give "客户" and "供货商".
QString partyNoun(const DocKind& k)
{
    QString n = k.partyLabel;
    if (n.endsWith(QStringLiteral("：")))
        n.chop(1);
    // The colon has to be cut first, or a label ending in "名称：" would not match here and would
    // keep both characters.
    if (n.endsWith(QStringLiteral("名称")))
        n.chop(2);
    return n;
}

// ---- PartyPane -----------------------------------------------------------------------

PartyPane::PartyPane(const DocKind& kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("RzPanel_Ghs2"));
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    auto* h = new QHBoxLayout;
    chkGhsAll = new QCheckBox(QStringLiteral("查询全部") + partyNoun(kind), this);
    chkGhsAll->setObjectName(QStringLiteral("chkGhsAll"));
    btnGhs2OK = docButton(this, "btnGhs2OK", QStringLiteral("确定(F5)"));
    btnGhs2Exit = docButton(this, "btnGhs2Exit", QStringLiteral("退出(Esc)"));
    h->addWidget(chkGhsAll);
    h->addStretch();
    h->addWidget(btnGhs2OK);
    h->addWidget(btnGhs2Exit);
    v->addLayout(h);
    m_model = new DataSetModel(m_parties, this);
    cxGrid4View = makeGrid(this, "cxGrid4View", m_model);
    cxGrid4View->setMinimumHeight(180);
    v->addWidget(cxGrid4View);
    hide();
    connect(chkGhsAll, &QCheckBox::clicked, this, guardedSlot([this] {
                hide();
                emit allChosen();
            }));
    // Shared by the button and the double click. Without a selected row the name is empty and the
    // pane stays open.
    auto ok = [this] {
        const QString n = pickedName();
        if (n.isEmpty())
            return;
        hide();
        emit picked(n);
    };
    connect(btnGhs2OK, &QPushButton::clicked, this, guardedSlot(ok));
    connect(cxGrid4View, &Grid::rowDoubleClicked, this, guardedSlot(ok));
    connect(cxGrid4View, &Grid::currentRowChanged, this, [this](int r) { m_parties.moveTo(r); });
    connect(btnGhs2Exit, &QPushButton::clicked, this, &QWidget::hide);
}

PartyPane::~PartyPane()
{
    // Members are destroyed before QWidget deletes its children, so the grid that reads m_parties
    // has to go first.
    delete cxGrid4View;
    cxGrid4View = nullptr;
}

void PartyPane::open()
{
    // A kind with its own party list (the departments) has neither a
    // disabled flag nor contact columns.
    if (m_kind.partyList) {
        m_parties.open(m_kind.partyList(QStringLiteral("0")));
        showColumns(cxGrid4View, m_kind.partyColumns);
    } else {
        // Contact columns share the prefix of the party column up to its first underscore: "ab_sn"
        // gives "ab_", hence "ab_tele".
        const QString p = m_kind.partyCol.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
        m_parties.open(
            QStringLiteral("select * from %1 where %2=0 order by id").arg(m_kind.partyTable, m_kind.partyForbidCol));
        showColumns(cxGrid4View, {{m_kind.partyCol, "编号"},
                                  {m_kind.partyNameCol, partyNoun(m_kind) + QStringLiteral("名称")},
                                  {p + QStringLiteral("lxr"), "联系人"},
                                  {p + QStringLiteral("tele"), "联系电话"},
                                  {p + QStringLiteral("address"), "联系地址"}});
    }
    // The box is connected by clicked, which setChecked does not emit, so this reset does not
    // choose all parties.
    chkGhsAll->setChecked(false);
    m_parties.clearFilter();
    show();
}

void PartyPane::filter(const QString& key)
{
    chkGhsAll->setChecked(false);
    // Only the first typing loads the list; later keys filter what is already loaded. Calling
    // open() directly reloads it.
    if (!m_parties.isOpen())
        open();
    show();
    const QString k = key.trimmed();
    // The two placeholder texts stand for a choice, not a name, so they count as no filter, like
    // blank input.
    if (k.isEmpty() || k == m_kind.partyAllText || k == m_kind.partyCurrentText) {
        m_parties.clearFilter();
        return;
    }
    const QString p = m_kind.partyCol.section(QLatin1Char('_'), 0, 0) + QLatin1Char('_');
    const QStringList cols = !m_kind.partySearch.isEmpty()
                                 ? m_kind.partySearch
                                 : QStringList{m_kind.partyNameCol, m_kind.partyJmCol, m_kind.partyCol,
                                               p + QStringLiteral("tele"), p + QStringLiteral("address")};
    // The filter is kept by the dataset after this call returns, so it holds its own copies of the
    // key and columns. A column missing from the loaded list is skipped, and one match in any
    // column keeps the row.
    m_parties.setFilter([k, cols](const DataSet& ds, int row) {
        for (const QString& c : cols) {
            const int i = ds.fieldIndex(c);
            if (i >= 0 && ds.sourceRow(row).at(i).toString().contains(k, Qt::CaseInsensitive))
                return true;
        }
        return false;
    });
}

QString PartyPane::pickedName() const
{
    const int r = cxGrid4View->currentRow();
    if (r < 0 || r >= m_parties.rowCount())
        return {};
    return m_parties.textAt(r, m_kind.partyNameCol);
}

} // namespace velko::doc
