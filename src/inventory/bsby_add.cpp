#include "inventory/bsby_add.h"

#include "core/apperror.h"
#include "core/classtree.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/lookups.h"
#include "core/params.h"
#include "docframe/docui.h"
#include "inventory/bsby.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "posting/ledger.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velko {

using doc::docButton;

namespace {

const QStringList kSearch = {QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                             QStringLiteral("gg_name"), QStringLiteral("g_sptm")};

Grid* makeGrid(QWidget* parent, const char* name, DataSet& ds)
{
    auto* g = new Grid(parent);
    g->setObjectName(QLatin1String(name));
    g->setModel(new DataSetModel(ds, g));
    g->setFilterFields(kSearch);
    return g;
}

} // namespace

TF_Bsby_Add::TF_Bsby_Add(QWidget* parent) : QDialog(parent), m_window(qobject_cast<TF_Bsby*>(parent))
{
    setObjectName(QStringLiteral("TF_Bsby_Add"));
    resize(1200, 640);
    m_pending = gDjMode == QLatin1String("bsby_sh");
    if (m_window) {
        if (m_pending) {
            m_djh = m_window->pendingDjh();
            m_kind = &bsbyKindOf(m_djh);
            m_ckSn = m_window->pending().text(QStringLiteral("ck_sn"));
            m_date = m_window->pending().text(QStringLiteral("rq")).left(10);
        } else if (doc::DocEntry* e = m_window->entry()) {
            m_kind = &e->kind();
            m_djh = e->djh();
            m_ckSn = e->header.ckSn;
            m_date = e->header.date;
        }
    }
    if (!m_kind)
        m_kind = &bsKind();
    setWindowTitle(m_kind->pickerCaption);
    m_staging = std::make_unique<doc::Staging>(*m_kind);
    m_header.ckSn = m_ckSn;
    m_header.date = m_date;
    m_staging->header = &m_header;
    m_staging->setWarehouse(m_ckSn);
    m_staging->setDocNumber(m_djh);

    auto* v = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    Label5 = new QLabel(QStringLiteral("输入商品编号或名称查询商品："), this);
    Label5->setObjectName(QStringLiteral("Label5"));
    row->addWidget(Label5);
    tkey = new QLineEdit(this);
    tkey->setObjectName(QStringLiteral("tkey"));
    installKeyFilter(tkey);
    row->addWidget(tkey, 1);
    v->addLayout(row);

    auto* split = new QSplitter(Qt::Horizontal, this);
    cxPage = new QTabWidget(split);
    cxPage->setObjectName(QStringLiteral("cxPage"));
    auto* t1 = new QWidget(cxPage);
    auto* t1v = new QVBoxLayout(t1);
    t1v->setContentsMargins(0, 0, 0, 0);
    cxGridView = makeGrid(t1, "cxGridView", m_goods1);
    t1v->addWidget(cxGridView);
    auto* t2 = new QWidget(cxPage);
    auto* t2h = new QHBoxLayout(t2);
    t2h->setContentsMargins(0, 0, 0, 0);
    DBTreeView = new ClassTree(ClassTree::MenuStyle::List, t2);
    DBTreeView->setObjectName(QStringLiteral("DBTreeView"));
    DBTreeView->setContextMenuPolicy(Qt::NoContextMenu);
    DBTreeView->setMaximumWidth(180);
    t2h->addWidget(DBTreeView);
    cxGridGoods2View = makeGrid(t2, "cxGridGoods2View", m_goods2);
    t2h->addWidget(cxGridGoods2View, 1);
    cxPage->addTab(t1, QStringLiteral("商品清单"));
    cxPage->addTab(t2, QStringLiteral("商品列表"));
    m_tabs = true;
    auto* box = new QGroupBox(QStringLiteral("所选商品"), split);
    auto* bv = new QVBoxLayout(box);
    cxGrid1View = new Grid(box);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    m_stagedModel = new DataSetModel(m_staging->rows(), cxGrid1View);
    cxGrid1View->setModel(m_stagedModel);
    bv->addWidget(cxGrid1View, 1);
    auto* bb = new QHBoxLayout;
    btnSele = docButton(box, "btnSele", QStringLiteral("加入所选商品"));
    btnModi = docButton(box, "btnModi", QStringLiteral("修改(F9)"));
    btnDel = docButton(box, "btnDel", QStringLiteral("删除(Del)"));
    for (QPushButton* b : {btnSele, btnModi, btnDel})
        bb->addWidget(b);
    bb->addStretch();
    bv->addLayout(bb);
    split->addWidget(cxPage);
    split->addWidget(box);
    split->setSizes({700, 488});
    v->addWidget(split, 1);
    auto* foot = new QHBoxLayout;
    foot->addStretch();
    btnOK = docButton(this, "btnOK", QStringLiteral("确定(F5)"));
    btnCancel = docButton(this, "btnCancel", QStringLiteral("取消(Esc)"));
    foot->addWidget(btnOK);
    foot->addWidget(btnCancel);
    v->addLayout(foot);

    connect(btnSele, &QPushButton::clicked, this, guardedSlot([this] { btnSeleClick(); }));
    connect(btnModi, &QPushButton::clicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(btnDel, &QPushButton::clicked, this, guardedSlot([this] { btnDelClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnModiClick(); }));
    connect(cxGrid1View, &Grid::currentRowChanged, this, [this](int r) { m_staging->rows().moveTo(r); });
    for (Grid* g : {cxGridView, cxGridGoods2View}) {
        connect(g, &Grid::rowDoubleClicked, this, guardedSlot([this] {
                    if (isParaOn(gCsTmzdsc))
                        autoSelect();
                    else
                        btnSeleClick();
                }));
        // The goods list sorts in the database: 库存 by the stock row, the rest by the goods.
        g->setSortingEnabled(true);
        g->setSortHandler([this](const QString& field, Qt::SortOrder o) {
            requireSqlName(field);
            const QString order = (field == QLatin1String("kc_sl") ? QStringLiteral("b.") : QStringLiteral("a.")) +
                                  field + (o == Qt::DescendingOrder ? QStringLiteral(" desc") : QString());
            guarded([&] {
                DataSet& ds = goods();
                const QString sql = ds.sql();
                const int cut = sql.lastIndexOf(QStringLiteral(" order by "));
                // The list's values are the warehouse and the class, in that order of the statement.
                SqlParams p{m_ckSn};
                if (currentTab() == 1) {
                    const auto c = DBTreeView->currentClass();
                    p = {c ? c->sn : QString(), m_ckSn};
                }
                ds.open(sql.left(cut) + QStringLiteral(" order by ") + order, p);
            });
            return true;
        });
        connect(g, &Grid::currentRowChanged, this, [this, g](int r) {
            (g == cxGridView ? m_goods1 : m_goods2).moveTo(r);
        });
    }
    connect(cxPage, &QTabWidget::currentChanged, this, guardedSlot([this] { openGoods(); }));
    connect(DBTreeView, &ClassTree::classClicked, this, guardedSlot([this](const GoodsClass&) {
                if (currentTab() == 1)
                    openGoods();
            }));
    connect(tkey, &QLineEdit::textChanged, this, [this] {
        if (!isParaOn(gCsHcj))
            search();
    });
    connect(tkey, &QLineEdit::returnPressed, this, [this] { search(); });
}

TF_Bsby_Add::~TF_Bsby_Add()
{
    for (Grid* g : findChildren<Grid*>())
        g->setModel(nullptr);
}

int TF_Bsby_Add::currentTab() const { return cxPage->currentIndex(); }

void TF_Bsby_Add::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

void TF_Bsby_Add::FormActivate()
{
    tkey->clear();
    tkey->setFocus();
    Label5->setText(isParaOn(gCsHcj) ? QStringLiteral("输入商品编号或名称,回车查询：")
                                     : QStringLiteral("输入商品编号或名称查询商品："));
    cxPage->blockSignals(true);
    cxPage->setCurrentIndex(0);
    cxPage->blockSignals(false);
    DBTreeView->reload();
    for (int i = 1; i < DBTreeView->nodeCount(); ++i) {
        DBTreeView->selectNth(i);
        if (DBTreeView->currentItem() && DBTreeView->currentItem()->childCount() == 0)
            break;
    }
    openGoods();
    m_staging->open();
    showStaged();
}

void TF_Bsby_Add::openGoods()
{
    const bool byClass = currentTab() == 1;
    QString sql = QStringLiteral("select a.g_sn,a.g_jm,a.g_name,a.dw_name,a.gg_name,a.g_sptm,a.color_name,a.g_kc,"
                                 "b.kc_sl from jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and a.g_jy=0 and "
                                 "a.g_sn<>'00000000'");
    SqlParams p;
    if (byClass) {
        const auto c = DBTreeView->currentClass();
        sql += QStringLiteral(" and a.gc_sn=?");
        p << (c ? c->sn : QString());
    }
    sql += QStringLiteral(" and b.ck_sn=? order by a.g_sn");
    p << m_ckSn;
    DataSet& ds = byClass ? m_goods2 : m_goods1;
    Grid* g = byClass ? cxGridGoods2View : cxGridView;
    ds.open(sql, p);
    doc::showColumns(g, {{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                         {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                         {QStringLiteral("dw_name"), QStringLiteral("单位")},
                         {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                         {QStringLiteral("color_name"), QStringLiteral("颜色")},
                         {QStringLiteral("kc_sl"), QStringLiteral("库存")}});
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    setSlColumn(g, QStringLiteral("kc_sl"));
    g->setFooterText(QStringLiteral("g_sn"), QStringLiteral("商品数："));
    g->setFooterCount(QStringLiteral("g_name"));
    search();
}

void TF_Bsby_Add::search()
{
    Grid* g = currentTab() == 1 ? cxGridGoods2View : cxGridView;
    g->setFilterText(tkey->text().trimmed().toUpper());
}

void TF_Bsby_Add::showStaged()
{
    m_staging->reload();
    doc::showColumns(cxGrid1View, {{QStringLiteral("g_name"), QStringLiteral("商品名称")},
                                   {QStringLiteral("dw_name"), QStringLiteral("单位")},
                                   {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
                                   {QStringLiteral("color_name"), QStringLiteral("颜色")},
                                   {QStringLiteral("ts_sl"), QStringLiteral("数量")},
                                   {QStringLiteral("ts_note"), QStringLiteral("备注")}});
    cxGrid1View->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
    setSlColumn(cxGrid1View, QStringLiteral("ts_sl"));
    setSlFooter(cxGrid1View, QStringLiteral("ts_sl"));
    cxGrid1View->setFooterCount(QStringLiteral("g_name"), QStringLiteral("商品数："));
}

void TF_Bsby_Add::btnSeleClick()
{
    DataSet& ds = goods();
    if (ds.isEmpty())
        return;
    gPickedSn = ds.text(QStringLiteral("g_sn"));
    gDlgFlag = ds.text(QStringLiteral("kc_sl"));
    gOpenMode = QStringLiteral("bsby_add");
    TF_Bsby_Sele dlg(this);
    runModal(dlg);
    tkey->setFocus();
    gPickedSn.clear();
    gOpenMode.clear();
    showStaged();
}

void TF_Bsby_Add::autoSelect()
{
    DataSet& ds = goods();
    if (ds.isEmpty())
        return;
    m_staging->beginAdd();
    m_staging->addGoods(ds.text(QStringLiteral("g_sn")), 1);
    gPickedSn.clear();
    showStaged();
}

void TF_Bsby_Add::btnModiClick()
{
    if (!m_staging->hasRows())
        return;
    gOpenMode = QStringLiteral("bsby_modi");
    gPickedSn = m_staging->rows().text(QStringLiteral("g_sn"));
    const qint64 id = m_staging->currentId();
    TF_Bsby_Sele dlg(this);
    runModal(dlg);
    tkey->setFocus();
    gPickedSn.clear();
    gOpenMode.clear();
    showStaged();
    if (m_staging->rows().locate(QStringLiteral("id"), id))
        cxGrid1View->setCurrentRow(m_staging->rows().recNo());
}

void TF_Bsby_Add::btnDelClick()
{
    if (!m_staging->hasRows())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除当前选中的商品吗！")))
        return;
    m_staging->deleteRow(m_staging->currentId());
    showStaged();
}

void TF_Bsby_Add::btnOKClick()
{
    if (m_pending) {
        // The lines stay those of the operator who saved the document.
        const QStringList makers = doc::pendingMakers(*m_kind, m_djh);
        if (makers.isEmpty()) {
            prompt().information(kCaptionSystem, doc::notPendingRefusal(m_djh));
            return;
        }
        m_staging->commitTo(m_djh, makers.first());
    } else if (m_window && m_window->entry()) {
        m_staging->commit(*m_window->entry());
    }
    showStaged();
    m_closing = true;
    accept();
}

void TF_Bsby_Add::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F5:
        guarded([this] { btnOKClick(); });
        return;
    case Qt::Key_F9:
        guarded([this] { btnModiClick(); });
        return;
    case Qt::Key_Delete:
        guarded([this] { btnDelClick(); });
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QDialog::keyPressEvent(e);
    }
}

void TF_Bsby_Add::closeEvent(QCloseEvent* e)
{
    if (!m_closing && m_staging->hasRows()) {
        switch (prompt().questionYesNoCancel(kCaptionRemind, QStringLiteral("所选商品还未保存，是否保存？"))) {
        case Answer::Yes:
            guarded([this] { btnOKClick(); });
            break;
        case Answer::No:
            guarded([this] { m_staging->deleteAll(); });
            break;
        default:
            e->ignore();
            return;
        }
    }
    QDialog::closeEvent(e);
}

} // namespace velko
