/*
 * Draws daily sales as a line or bar chart, for all goods or for one picked from a searchable
 * list. search() and pickGoods() query the days with the owner's current filter and store them in
 * m_points; redraw() builds a new chart from those, so changing content or chart type needs no
 * query. The goods list and the chart take turns in the same place, switched by showGoodsPanel().
 */
#include "sales/saleschart.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QRadioButton>
#include <QValueAxis>
#include <QVBoxLayout>

namespace velko {

// Labels and values stay parallel, one entry per day, so position i means the same day in both.
// redraw() relies on this to line points up with the day axis.
ChartSeries chartSeries(const QVector<doc::DayPoint>& days, ChartContent content)
{
    ChartSeries s;
    for (const doc::DayPoint& d : days) {
        s.labels << d.day;
        s.values << (content == ChartContent::Amount ? d.amount : content == ChartContent::Quantity ? d.qty : d.profit);
    }
    return s;
}

SalesChartPanel::SalesChartPanel(std::function<doc::QueryFilter()> filter, QWidget* parent)
    : QWidget(parent), m_filter(std::move(filter))
{
    setObjectName(QStringLiteral("RzPanel_Tjt"));
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("统计商品："), this));
    tTjtKey = new QLineEdit(this);
    tTjtKey->setObjectName(QStringLiteral("tTjtKey"));
    installKeyFilter(tTjtKey);
    top->addWidget(tTjtKey);
    btnGoods = new QPushButton(QStringLiteral("…"), this);
    btnGoods->setObjectName(QStringLiteral("btnGoods"));
    btnGoods->setFixedWidth(28);
    btnGoods->setAutoDefault(false);
    top->addWidget(btnGoods);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("显示内容："), this));
    comNr = new QComboBox(this);
    comNr->setObjectName(QStringLiteral("comNr"));
    // The item order must follow the numeric values of ChartContent, as redraw() casts the index
    // to it and reset() does the reverse.
    comNr->addItems({QStringLiteral("销售总金额"), QStringLiteral("销售总数量"), QStringLiteral("销售总毛利")});
    top->addWidget(comNr);
    rQxt = new QRadioButton(QStringLiteral("以曲线图显示"), this);
    rZxt = new QRadioButton(QStringLiteral("以柱形图显示"), this);
    top->addWidget(rQxt);
    top->addWidget(rZxt);
    top->addStretch();
    v->addLayout(top);

    m_view = new QChartView(this);
    m_view->setRenderHint(QPainter::Antialiasing);
    v->addWidget(m_view, 1);

    RzPanel_Goods = new QWidget(this);
    RzPanel_Goods->setObjectName(QStringLiteral("RzPanel_Goods"));
    auto* gv = new QVBoxLayout(RzPanel_Goods);
    cxGrid6 = new Grid(RzPanel_Goods);
    m_goodsModel = new DataSetModel(m_goods, this);
    m_goodsModel->setCaptions({{"g_sn", "商品编号"}, {"g_name", "商品名称"}, {"gc_name", "商品类别"}, {"dw_name", "单位"},
                               {"gg_name", "规格型号"}, {"color_name", "颜色"}, {"g_bz", "备注"}});
    cxGrid6->setModel(m_goodsModel);
    gv->addWidget(cxGrid6);
    auto* gb = new QHBoxLayout;
    gb->addStretch();
    auto* ok = new QPushButton(QStringLiteral("确定(F5)"), RzPanel_Goods);
    ok->setObjectName(QStringLiteral("btnGoodsOK"));
    auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), RzPanel_Goods);
    gb->addWidget(ok);
    gb->addWidget(exit);
    gv->addLayout(gb);
    v->addWidget(RzPanel_Goods, 1);
    RzPanel_Goods->hide();

    connect(comNr, &QComboBox::currentIndexChanged, this, guardedSlot([this] { redraw(); }));
    // Switching toggles both radio buttons; acting on the checked one alone redraws once.
    connect(rQxt, &QRadioButton::toggled, this, guardedSlot([this](bool c) { if (c) redraw(); }));
    connect(rZxt, &QRadioButton::toggled, this, guardedSlot([this](bool c) { if (c) redraw(); }));
    connect(btnGoods, &QPushButton::clicked, this, guardedSlot([this] { showGoodsPanel(true); }));
    // textEdited is raised by typing but not by setText() or clear(), so search() and pickGoods()
    // can change the field without reopening the goods panel.
    connect(tTjtKey, &QLineEdit::textEdited, this, guardedSlot([this](const QString& t) {
                showGoodsPanel(true);
                filterGoods(t);
            }));
    connect(ok, &QPushButton::clicked, this, guardedSlot([this] { pickGoods(); }));
    connect(exit, &QPushButton::clicked, this, guardedSlot([this] { showGoodsPanel(false); }));
    connect(cxGrid6, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { pickGoods(); }));
}

SalesChartPanel::~SalesChartPanel()
{
    // Members are destroyed before QWidget deletes the child widgets, so the grid is detached here
    // while the goods data behind its model still exists.
    cxGrid6->setModel(nullptr);
}

QChart* SalesChartPanel::chart() const { return m_view->chart(); }

void SalesChartPanel::reset()
{
    // Blocked so that restoring the defaults does not redraw the old days. rQxt needs no blocker:
    // it can only be switched off here, which its slot ignores.
    const QSignalBlocker b1(comNr), b2(rZxt);
    comNr->setCurrentIndex(int(ChartContent::Quantity));
    rZxt->setChecked(true);
    showGoodsPanel(false);
}

void SalesChartPanel::search()
{
    // A new search starts over all goods again, so the earlier pick must go before redraw() uses
    // it for the title.
    m_gSn.clear();
    tTjtKey->clear();
    m_points = doc::dailySales(m_filter());
    redraw();
    // The panel's columns in their order, then the searched mnemonic.
    m_goods.open(QStringLiteral("select a.g_sn,a.g_name,b.gc_name,a.dw_name,a.gg_name,a.color_name,a.g_bz,a.g_jm,"
                                "a.g_sccs from jxc_goods a left join jxc_goodsclass b on a.gc_sn=b.gc_sn "
                                "where a.g_jy=0 and a.g_sn<>'00000000' order by a.id"));
    // Hidden but still fetched: filterGoods() searches g_jm.
    cxGrid6->hideColumns({"g_jm", "g_sccs"});
}

void SalesChartPanel::redraw()
{
    // A combo box without a selection reports -1, which is raised to the first content.
    const ChartSeries s = chartSeries(m_points, ChartContent(std::max(0, comNr->currentIndex())));
    auto* c = new QChart;
    c->setTitle(QStringLiteral("日销售统计图") + (m_gSn.isEmpty() ? QString() : QStringLiteral(" — ") + tTjtKey->text()));
    c->legend()->hide();
    auto* axisX = new QBarCategoryAxis;
    axisX->append(s.labels);
    auto* axisY = new QValueAxis;
    axisY->setTitleText(comNr->currentText());
    double lo = 0, hi = 0;
    for (double v : s.values) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    // Zero is always within the range, with a tenth of headroom above the highest value for the
    // labels: values 20 and 50 give 0 to 55, -10 and 50 give -10 to 55. If all are zero or there
    // are no days, lo + 1 keeps the range from collapsing to 0 to 0.
    axisY->setRange(lo, hi > lo ? hi * 1.1 : lo + 1);
    c->addAxis(axisX, Qt::AlignBottom);
    c->addAxis(axisY, Qt::AlignLeft);
    if (rQxt->isChecked()) {
        auto* line = new QLineSeries;
        for (int i = 0; i < s.values.size(); ++i)
            line->append(i, s.values[i]);
        line->setPointsVisible(true);
        line->setPointLabelsVisible(true);
        line->setPointLabelsFormat(QStringLiteral("@yPoint"));
        c->addSeries(line);
        auto* ix = new QValueAxis;
        // Line points need numeric x values, so they use a hidden axis laid over the day
        // categories. With 3 days it runs from -0.5 to 2.5, which puts points 0, 1 and 2 in the
        // middle of their days. The lower bound of 0.5 keeps the range valid without days.
        ix->setRange(-0.5, std::max(0.5, s.values.size() - 0.5));
        ix->setVisible(false);
        c->addAxis(ix, Qt::AlignTop);
        line->attachAxis(ix);
        line->attachAxis(axisY);
    } else {
        auto* bars = new QBarSeries;
        auto* set = new QBarSet(comNr->currentText());
        for (double v : s.values)
            *set << v;
        bars->append(set);
        bars->setLabelsVisible(true);
        c->addSeries(bars);
        // Axes can be attached only after the series has been added to the chart.
        bars->attachAxis(axisX);
        bars->attachAxis(axisY);
    }
    // setChart() hands the previous chart back to the caller, so it is deleted here; it must be
    // fetched before the swap.
    QChart* old = m_view->chart();
    m_view->setChart(c);
    delete old;
}

void SalesChartPanel::showGoodsPanel(bool on)
{
    RzPanel_Goods->setVisible(on);
    m_view->setVisible(!on);
}

// isHidden() reports the panel's own state, so the answer holds even while a parent, such as an
// unselected tab, is not showing.
bool SalesChartPanel::goodsPanelShown() const { return !RzPanel_Goods->isHidden(); }

void SalesChartPanel::filterGoods(const QString& text)
{
    const QString k = text.trimmed().toUpper();
    if (k.isEmpty()) {
        m_goods.clearFilter();
        return;
    }
    // The filter outlives this call, hence the copy of k. Both sides are upper-cased, and a match
    // anywhere in mnemonic, name or number keeps the row.
    m_goods.setFilter([k](const DataSet& ds, int row) {
        const auto& r = ds.sourceRow(row);
        for (const char* f : {"g_jm", "g_name", "g_sn"})
            if (r.value(ds.fieldIndex(f)).toString().toUpper().contains(k))
                return true;
        return false;
    });
}

void SalesChartPanel::pickGoods()
{
    // If the filter leaves no goods, the panel stays open for another search.
    if (m_goods.isEmpty())
        return;
    // With no current row the first one is taken, so typing and then pressing F5 picks the top
    // match.
    const int r = std::max(0, cxGrid6->currentRow());
    m_gSn = m_goods.textAt(r, "g_sn");
    tTjtKey->setText(m_goods.textAt(r, "g_name"));
    showGoodsPanel(false);
    doc::QueryFilter f = m_filter();
    f.key.clear(); // one goods over all customers
    m_points = doc::dailySales(f, m_gSn);
    redraw();
}

void SalesChartPanel::keyPressEvent(QKeyEvent* e)
{
    if (goodsPanelShown() && e->key() == Qt::Key_F5) {
        guarded([this] { pickGoods(); });
        return;
    }
    if (goodsPanelShown() && e->key() == Qt::Key_Escape) {
        // Esc closes just the goods panel here; returning without the base call keeps the key from
        // reaching the parent, where it could close a dialog.
        showGoodsPanel(false);
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace velko
