/*
 * Loads the stock documents of a period into an upper grid and the goods lines of the current
 * document into a lower one. FormActivate sets the default dates and starts btnSearch3Click, which
 * fills Q_Djcx1 and then calls setDjDetail to fill Q_Djcx2 for the number given by currentNumber.
 * m_settingUp holds back searches and line loads while the code itself changes dates or rows.
 * m_linesOf remembers whose lines are loaded, so moving within the same document costs no second
 * query.
 */
#include "reports/djcx.h"

#include "core/apperror.h"
#include "core/db.h"
#include "core/params.h"
#include "core/formats.h"
#include "docframe/datemenu.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/report_engine.h"
#include "posting/prindj.h"
#include "reports/partnersql.h"

#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace velko::reports {

// The number goes in as a bound parameter and is selected back; an empty result means there is no
// such head row.
bool isPosDocument(const QString& djh)
{
    return !getSqlValue(QStringLiteral("select gl_djh from jxc_posxsd where gl_djh=?"), {djh}).isEmpty();
}

TF_Djcx::TF_Djcx(QWidget* parent) : ReportWindow(parent)
{
    setObjectName(QStringLiteral("TF_Djcx"));
    setWindowTitle(QStringLiteral("单据查询"));
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    auto* say = new QLabel(QStringLiteral("说明："), this);
    bar->addWidget(say);
    auto* about = new QLabel(QStringLiteral("单据查询可以查询系统中的所有有关库存操作的单据，包括：\n"
                                            "采购进货单、采购退货单、销售单、销售退货单、库存调拨单、库存报损单、库存报溢单等。"),
                             this);
    bar->addWidget(about, 1);
    btnChakan2 = addToolButton(this, bar, "btnChakan2", QStringLiteral("查看单据"));
    btn_Exit3 = addToolButton(this, bar, "btn_Exit3", QStringLiteral("退出"));
    root->addLayout(bar);

    auto* fb = new QHBoxLayout;
    fb->addWidget(new QLabel(QStringLiteral("输入单据号、原始单号或备注信息进行查询："), this));
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    installKeyFilter(tname);
    fb->addWidget(tname, 1);
    fb->addWidget(new QLabel(QStringLiteral("查询日期："), this));
    const DateRangeBar dr = addDateRange(fb, this, [this] { btnSearch3Click(); });
    tdate1 = dr.from;
    tdate2 = dr.to;
    btnMenu = dr.button;
    dateMenu = dr.menu;
    btnSearch3 = addToolButton(this, fb, "btnSearch3", QStringLiteral("查询(F2)"));
    root->addLayout(fb);

    cxGrid1View = makeReportGrid(this, "cxGrid1View", Q_Djcx1);
    cxGrid1View->setAutoColumnWidth(true);
    root->addWidget(cxGrid1View, 1);
    RzPanel_Bott = new QFrame(this);
    RzPanel_Bott->setObjectName(QStringLiteral("RzPanel_Bott"));
    auto* bl = new QVBoxLayout(RzPanel_Bott);
    bl->setContentsMargins(0, 0, 0, 0);
    xxnr = new QLabel(QStringLiteral("单据的详细内容："), RzPanel_Bott);
    xxnr->setObjectName(QStringLiteral("xxnr"));
    bl->addWidget(xxnr);
    cxGrid2View = makeReportGrid(RzPanel_Bott, "cxGrid2View", Q_Djcx2);
    cxGrid2View->setAutoColumnWidth(true);
    bl->addWidget(cxGrid2View, 1);
    root->addWidget(RzPanel_Bott);

    Q_Djcx1.onReset([this] {
        ReportColumns c;
        c.columns = {{"djh", "单据号"},     {"rq", "开单日期"},   {"zflx", "单据类型"}, {"ghskh", "供货商/客户"},
                     {"ck_name", "仓库名称"}, {"yfje", "应付金额"}, {"sfje", "实付金额"}, {"u_name", "经办人"},
                     {"djh2", "原始单号"},  {"dnote", "备注"}};
        c.price = {"yfje", "sfje"};
        c.countField = QStringLiteral("rq");
        // The count stands under the date column without a prefix, because the label 单据合计： is put
        // in the footer of the djh column.
        c.countPrefix.clear();
        applyReportColumns(cxGrid1View, c);
        if (cxGrid1View->sourceColumn(QStringLiteral("djh")) >= 0)
            cxGrid1View->setFooterText(QStringLiteral("djh"), QStringLiteral("单据合计："));
    });
    Q_Djcx2.onReset([this] {
        ReportColumns c;
        c.columns = {{"g_sn", "商品编号"}, {"g_name", "商品名称"},  {"dw_name", "单位"},
                     {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"sl", "数量"}};
        c.qty = {"sl"};
        c.countField = QStringLiteral("g_sn");
        applyReportColumns(cxGrid2View, c);
    });

    connect(btnSearch3, &QPushButton::clicked, this, guardedSlot([this] { btnSearch3Click(); }));
    connect(btnChakan2, &QPushButton::clicked, this, guardedSlot([this] { btnChakan2Click(); }));
    connect(btn_Exit3, &QPushButton::clicked, this, &QDialog::close);
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btnChakan2Click(); }));
    // A click or an arrow or page key moves the current document.
    connect(cxGrid1View, &Grid::currentRowChanged, this, guardedSlot([this](int) {
                if (!m_settingUp)
                    setDjDetail();
            }));
    resize(1300, 720);
}

// The data sets are members and are destroyed before the base class deletes the child widgets.
// Detaching the models first keeps the grids from pointing at data that is already gone.
TF_Djcx::~TF_Djcx()
{
    cxGrid1View->setModel(nullptr);
    cxGrid2View->setModel(nullptr);
}

// The default period runs from the first of the current month to today: on 15 March it is 1 to 15
// March, and on the first of a month both dates are equal.
void TF_Djcx::FormActivate()
{
    setFormFont(this);
    const QDate t = today();
    // Both dates and the search text change below; with the flag up, a search set off by one of
    // them returns at once, and a single search runs at the end.
    m_settingUp = true;
    tdate1->setDate(QDate(t.year(), t.month(), 1));
    tdate2->setDate(t);
    tname->clear();
    m_settingUp = false;
    btnSearch3Click();
}

void TF_Djcx::btnSearch3Click()
{
    if (m_settingUp)
        return;
    m_settingUp = true;
    cxGrid1View->setFilterText(QString());
    const BoundStmt b = djcxSql(tdate1->date(), tdate2->date(), tname->text());
    Q_Djcx1.open(b.sql, b.params);
    if (Q_Djcx1.rowCount() > 0)
        cxGrid1View->setCurrentRow(0);
    m_settingUp = false;
    // Forgetting the loaded number forces setDjDetail to read the lines again, even if the first
    // document is the same as before the search.
    m_linesOf.clear();
    setDjDetail();
    cxGrid1View->setFocus();
}

// Falls back to the first row when the grid has no usable current row: with 5 documents, a current
// row of -1 or 7 gives the number in row 0. An empty result gives an empty string, which callers
// take as no document.
QString TF_Djcx::currentNumber() const
{
    if (Q_Djcx1.rowCount() == 0)
        return {};
    int r = cxGrid1View->currentRow();
    if (r < 0 || r >= Q_Djcx1.rowCount())
        r = 0;
    return Q_Djcx1.textAt(r, "djh");
}

void TF_Djcx::setDjDetail()
{
    const QString djh = currentNumber();
    if (djh.isEmpty()) {
        Q_Djcx2.close();
        xxnr->clear();
        m_linesOf.clear();
        return;
    }
    // The number alone is not enough: if the lines were closed, they are opened again for the same
    // document.
    if (djh == m_linesOf && Q_Djcx2.isOpen())
        return;
    m_linesOf = djh;
    xxnr->setText(QStringLiteral("单据") + djh + QStringLiteral("的详细内容："));
    const BoundStmt b = djcxLinesSql(djh);
    // An empty statement means there are no lines to query for this number, so the lines of the
    // previous document are closed and do not stay under the new heading.
    if (b.sql.isEmpty())
        Q_Djcx2.close();
    else
        Q_Djcx2.open(b.sql, b.params);
}

void TF_Djcx::btnChakan2Click()
{
    const QString djh = currentNumber();
    if (djh.isEmpty())
        return;
    // The prefix is compared in upper case, so a number starting with xs counts as XS. The POS
    // table is queried just for XS and XT; other numbers go straight to the general preview.
    const QString prefix = djh.left(2).toUpper();
    if ((prefix == QLatin1String("XS") || prefix == QLatin1String("XT")) && isPosDocument(djh)) {
        report::Report rep;
        prinPosDj(rep, djh);
        return;
    }
    previewListedDocument(djh, this);
}

void TF_Djcx::resizeEvent(QResizeEvent* e)
{
    ReportWindow::resizeEvent(e);
    const int h = e->size().height();
    // Up to a window height of 650 the lower panel is fixed at 245; above that it gets half of
    // what is left after 260. A height of 720 gives (720 - 260) / 2 = 230, and 1000 gives 370.
    RzPanel_Bott->setFixedHeight(h <= 650 ? 245 : (h - 260) / 2);
}

} // namespace velko::reports
