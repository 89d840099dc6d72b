#include "purchasing/cgjhimportdd.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/db.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/safestr.h"
#include "core/sqlwhere.h"
#include "docframe/docentry.h"
#include "docframe/docwidgets.h"
#include "docframe/dockind.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/numtext.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

namespace {

QString like(const QString& key) { return QLatin1Char('%') + key + QLatin1Char('%'); }

// The columns of a receipt line copied from an order line, the quantity
// taken being the open one (or the ordered one with `original`).
QString copySelect(bool original)
{
    const QString q = original ? QStringLiteral("jh_sl") : QStringLiteral("(jh_sl-jh_rksl)");
    const QString r = isParaOn(gCsSprk) ? QStringLiteral("0") : q;
    return QStringLiteral("?,jh_dj,%1,jh_taxdj*%1*jh_dzl,g_sn,?,jh_dj*%1*jh_dzl,jh_tax,jh_taxdj,"
                          "(jh_taxdj-jh_dj)*%1*jh_dzl,%2,case when jh_sl=0 then %1 else (jh_zsl/jh_sl)*%1 end,"
                          "dw_name,g_sptm,jh_dzl,jh_bz,gl_djh,id2,''")
        .arg(q, r);
}

const QString kCopyCols = QStringLiteral("gl_djh,jh_dj,jh_sl,jh_zje,g_sn,a_name,jh_je,jh_tax,jh_taxdj,jh_taxje,jh_rksl,"
                                         "jh_zsl,dw_name,g_sptm,jh_dzl,jh_bz,gl_djh2,id3,g_tmbz");

// The receipt's head from the order head `order`.
void fillHead(doc::DocEntry& e, const DataSet& o, bool withRef)
{
    doc::DocHeader& h = e.header;
    h.note = o.text(QStringLiteral("j_note"));
    h.partyName = o.text(QStringLiteral("ghs_name"));
    h.partySn = o.text(QStringLiteral("ghs_sn"));
    h.jsfs = o.integer(QStringLiteral("j_jsfs"));
    h.ckSn = o.text(QStringLiteral("ck_sn"));
    h.ckName = o.text(QStringLiteral("ck_name"));
    h.uSn = o.text(QStringLiteral("u_sn"));
    h.uName = o.text(QStringLiteral("u_name"));
    h.kmmc = o.text(QStringLiteral("j_kmmc"));
    if (withRef) {
        h.ref = o.text(QStringLiteral("gl_djh"));
        h.fpno.clear();
        h.fpje = h.yf = h.bzf = 0;
    }
    gGhsSn = h.partySn;
}

DataSet orderHead(const QString& where, const SqlParams& p)
{
    return openQuerySelect(QStringLiteral("select a.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd a,jxc_ghsxx b,"
                                          "jxc_ckxx c,jxc_user d where a.ck_sn=c.ck_sn and a.u_sn=d.u_sn and "
                                          "a.ghs_sn=b.ghs_sn and ") +
                               where + QStringLiteral(" order by a.id"),
                           p);
}

} // namespace

void orderListSql(const OrderImportFilter& f, QString& sql, SqlParams& p)
{
    const QString to = f.to + QStringLiteral(" 23:59:00");
    p.clear();
    if (!f.showDone) {
        sql = QStringLiteral("select a.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d,"
                             "(select distinct x.gl_djh from jxc_cgsp x,jxc_cgd y where x.gl_djh=y.gl_djh and "
                             "x.jh_sl>x.jh_rksl and y.j_qk=0 and y.j_jhrq>=? and y.j_jhrq<=?) e where a.ck_sn=c.ck_sn "
                             "and a.gl_djh=e.gl_djh and ");
        p << f.from << to;
    } else {
        sql = QStringLiteral("select a.*,c.ck_name,d.u_name,b.ghs_name from jxc_cgd a,jxc_ghsxx b,jxc_ckxx c,jxc_user d "
                             "where a.ck_sn=c.ck_sn and ");
    }
    sql += QStringLiteral("a.u_sn=d.u_sn and a.ghs_sn=b.ghs_sn and a.j_status=1 and a.j_jhrq>=? and a.j_jhrq<=? ");
    p << f.from << to;
    if (f.ckSn != QLatin1String("-1")) {
        sql += QStringLiteral(" and a.ck_sn=? ");
        p << f.ckSn;
    }
    sql += QStringLiteral(" and (a.gl_djh like ? or b.ghs_name like ? or b.ghs_jm like ? or b.ghs_sn like ?) "
                          " order by a.gl_djh desc,a.id desc");
    p << like(f.key) << like(f.key) << like(f.key) << like(f.key);
}

void orderLineListSql(const OrderImportFilter& f, QString& sql, SqlParams& p)
{
    p.clear();
    sql = QStringLiteral("select a.*,b.j_jhrq,b.ck_sn,b.u_sn,b.ghs_sn,b.j_qk,c.ck_name,d.u_name,e.ghs_name,f.g_name,"
                         "f.gg_name,f.color_name,a.jh_sl-a.jh_rksl as dsl from jxc_cgsp a,jxc_cgd b,jxc_ghsxx e,"
                         "jxc_ckxx c,jxc_user d,jxc_goods f where a.gl_djh=b.gl_djh and b.ck_sn=c.ck_sn and "
                         "b.u_sn=d.u_sn and b.ghs_sn=e.ghs_sn and a.g_sn=f.g_sn and b.j_status=1 and b.j_jhrq>=? and "
                         "b.j_jhrq<=? ");
    p << f.from << f.to + QStringLiteral(" 23:59:00");
    if (!f.showDone)
        sql += QStringLiteral(" and a.jh_sl>a.jh_rksl ");
    if (f.ckSn != QLatin1String("-1")) {
        sql += QStringLiteral(" and b.ck_sn=? ");
        p << f.ckSn;
    }
    if (!f.key.isEmpty()) {
        sql += QStringLiteral(" and (b.gl_djh like ? or e.ghs_name like ? or e.ghs_jm like ? or e.ghs_sn like ? or "
                              "a.g_sn like ? or f.g_name like ? or f.g_jm like ?) ");
        for (int i = 0; i < 7; ++i)
            p << like(f.key);
    }
    sql += QStringLiteral(" order by a.gl_djh desc,a.id desc");
}

bool importOrder(doc::DocEntry& e, const QString& order, bool original)
{
    const DataSet o = orderHead(QStringLiteral("a.gl_djh=?"), {order});
    if (o.isEmpty() || o.text(QStringLiteral("j_status")) != QLatin1String("1")) {
        prompt().information(kCaptionSystem, QStringLiteral("订单") + order + QStringLiteral("不是已审核的订单，不能导入！"));
        return false;
    }
    if (o.flag(QStringLiteral("j_qk"))) {
        prompt().information(kCaptionSystem, QStringLiteral("订单") + order + QStringLiteral("已作废，不能导入！"));
        return false;
    }
    {
        Transaction tx;
        e.number().ensureFree(e.header.date);
        execSql(QStringLiteral("delete from jxc_jhsp where gl_djh=?"), {e.djh()});
        execSql(QStringLiteral("insert into jxc_jhsp (%1) select %2 from jxc_cgsp where %3gl_djh=? order by id")
                    .arg(kCopyCols, copySelect(original),
                         original ? QString() : QStringLiteral("jh_sl>jh_rksl and ")),
                {e.djh(), gOperatorName, order});
        tx.commit();
    }
    fillHead(e, o, true);
    e.openGridViewData();
    e.updateBottomJe();
    return true;
}

int importOrderLines(doc::DocEntry& e, const QList<qint64>& ids, bool original)
{
    QStringList refused;
    int n = 0;
    const bool hadLines = e.hasLines();
    {
        Transaction tx;
        e.number().ensureFree(e.header.date);
        // The receipt's supplier once it holds lines; else the first line taken sets it.
        QString supplier = hadLines ? e.header.partySn : QString();
        qint64 firstTaken = 0;
        for (qint64 id : ids) {
            const DataSet l = openQuerySelect(
                QStringLiteral("select a.id2,a.g_sn,a.gl_djh,a.jh_sl,a.jh_rksl,b.ghs_sn,b.j_qk,b.j_status from jxc_cgsp a,"
                               "jxc_cgd b where a.gl_djh=b.gl_djh and a.id=? order by b.id"),
                {id});
            if (l.isEmpty())
                continue;
            const QString what = l.text(QStringLiteral("gl_djh")) + QStringLiteral("：") + l.text(QStringLiteral("g_sn"));
            if (l.text(QStringLiteral("j_status")) != QLatin1String("1") || l.flag(QStringLiteral("j_qk"))) {
                refused << what + QStringLiteral("（订单已作废或未审核）");
                continue;
            }
            if (!getSqlValue(QStringLiteral("select id from jxc_jhsp where gl_djh=? and id3=? and g_sn=?"),
                             {e.djh(), l.value(QStringLiteral("id2")), l.text(QStringLiteral("g_sn"))})
                     .isEmpty()) {
                refused << what + QStringLiteral("（已在进货单中）");
                continue;
            }
            if (!supplier.isEmpty() && l.text(QStringLiteral("ghs_sn")) != supplier) {
                refused << what + QStringLiteral("（其他供货商的订单）");
                continue;
            }
            const int rowsIn = execSqlRows(
                QStringLiteral("insert into jxc_jhsp (%1) select %2 from jxc_cgsp where %3id=? order by id")
                    .arg(kCopyCols, copySelect(original),
                         original ? QString() : QStringLiteral("jh_sl>jh_rksl and ")),
                {e.djh(), gOperatorName, id});
            if (rowsIn == 0)
                continue;
            n += rowsIn;
            if (supplier.isEmpty())
                supplier = l.text(QStringLiteral("ghs_sn"));
            if (!firstTaken)
                firstTaken = id;
        }
        tx.commit();
        if (firstTaken && !hadLines) {
            const DataSet o = orderHead(QStringLiteral("a.gl_djh in (select gl_djh from jxc_cgsp where id=?)"),
                                        {firstTaken});
            if (!o.isEmpty())
                fillHead(e, o, false);
        }
    }
    e.openGridViewData();
    e.updateBottomJe();
    if (!refused.isEmpty())
        prompt().information(kCaptionSystem, QStringLiteral("以下订单商品没有导入：\r\n\r\n") + refused.join(QStringLiteral("\r\n")));
    return n;
}

// ---- TF_Cgjh_ImportDD ------------------------------------------------------------

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

void formatLines(Grid* g)
{
    for (const char* f : {"jh_dj", "jh_zje"})
        setJeColumn(g, QLatin1String(f));
    for (const char* f : {"jh_sl", "jh_rksl", "dsl"}) {
        setSlColumn(g, QLatin1String(f));
        setSlFooter(g, QLatin1String(f));
    }
    setJeFooter(g, QStringLiteral("jh_zje"));
    g->setColumnVisible(QStringLiteral("jh_dj"), gCanSeeCbj);
    g->setColumnVisible(QStringLiteral("jh_zje"), gCanSeeCbj);
    g->setColumnVisible(QStringLiteral("jh_dzl"), isParaOn(gCsJhzk) && gCanSeeCbj);
    g->setColumnVisible(QStringLiteral("color_name"), isParaOn(gCsCs026));
}

void showOnly(Grid* g, const QStringList& fields)
{
    for (const QString& f : g->fields())
        g->setColumnVisible(f, fields.contains(f, Qt::CaseInsensitive));
    for (int i = 0; i < fields.size(); ++i)
        g->moveColumn(fields[i], i);
}

} // namespace

TF_Cgjh_ImportDD::TF_Cgjh_ImportDD(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Cgjh_ImportDD"));
    setWindowTitle(QStringLiteral("导入采购订单"));
    setFormFont(this);
    resize(1100, 600);
    auto* v = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    btnOK3 = button(this, "btnOK3", QStringLiteral("确定"));
    btnExport3 = button(this, "btnExport3", QStringLiteral("导出"));
    btnExit3 = button(this, "btnExit3", QStringLiteral("退出"));
    top->addWidget(btnOK3);
    top->addWidget(btnExport3);
    top->addWidget(btnExit3);
    auto* hints = new QVBoxLayout;
    hints->addWidget(new QLabel(QStringLiteral("明细表可以按住[CTRL]或[Shift]键,用鼠标点击列表中的商品实现多选，"), this));
    hints->addWidget(new QLabel(QStringLiteral("点击【确定】按钮或者右键添加     明细表可以查询商品信息"), this));
    top->addLayout(hints);
    top->addStretch();
    chkYs = new QCheckBox(QStringLiteral("导入单据的原始数量"), this);
    chkYs->setObjectName(QStringLiteral("chkYs"));
    rDjb = new QRadioButton(QStringLiteral("单据表"), this);
    rDjb->setObjectName(QStringLiteral("rDjb"));
    rMxb = new QRadioButton(QStringLiteral("明细表"), this);
    rMxb->setObjectName(QStringLiteral("rMxb"));
    top->addWidget(chkYs);
    top->addWidget(rDjb);
    top->addWidget(rMxb);
    v->addLayout(top);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("查询时间："), this));
    tdate31 = new QDateEdit(this);
    tdate32 = new QDateEdit(this);
    for (QDateEdit* d : {tdate31, tdate32}) {
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d->setCalendarPopup(true);
    }
    bar->addWidget(tdate31);
    bar->addWidget(new QLabel(QStringLiteral("至"), this));
    bar->addWidget(tdate32);
    bar->addWidget(new QLabel(QStringLiteral("收货仓库："), this));
    comCk3 = new QComboBox(this);
    comCk3->setObjectName(QStringLiteral("comCk3"));
    comCk3->setMinimumWidth(140);
    bar->addWidget(comCk3);
    bar->addWidget(new QLabel(QStringLiteral("供货商/单据号："), this));
    tKey3 = new QLineEdit(this);
    tKey3->setObjectName(QStringLiteral("tKey3"));
    bar->addWidget(tKey3, 1);
    btnSearch3 = button(this, "btnSearch3", QStringLiteral("查询(F2)"));
    bar->addWidget(btnSearch3);
    chkDr = new QCheckBox(QStringLiteral("显示已完成单据"), this);
    chkDr->setObjectName(QStringLiteral("chkDr"));
    bar->addWidget(chkDr);
    v->addLayout(bar);

    panelDjb = new QWidget(this);
    auto* dv = new QVBoxLayout(panelDjb);
    dv->setContentsMargins(0, 0, 0, 0);
    cxGrid1View = new Grid(panelDjb);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    m_cgdModel = new DataSetModel(m_cgd, this);
    m_cgdModel->setCaptions({{"ghs_name", "供货商名称"},
                             {"gl_djh", "单据号"},
                             {"j_jhrq", "开单日期"},
                             {"ck_name", "入库仓库"},
                             {"j_yfje", "订单金额"},
                             {"j_qk", "已导入"},
                             {"j_checker", "审核人"},
                             {"j_chkrq", "审核时间"},
                             {"u_name", "经办人"},
                             {"a_name", "操作员"},
                             {"j_note", "备注"},
                             {"gl_djh2", "原始单号"}});
    cxGrid1View->setModel(m_cgdModel);
    dv->addWidget(cxGrid1View, 1);
    auto* detail = new QHBoxLayout;
    detail->addWidget(new QLabel(QStringLiteral("单据的详细信息："), panelDjb));
    lblOrder = new QLabel(panelDjb);
    lblOrder->setObjectName(QStringLiteral("lblOrder"));
    detail->addWidget(lblOrder);
    detail->addStretch();
    dv->addLayout(detail);
    cxGrid2View = new Grid(panelDjb);
    cxGrid2View->setObjectName(QStringLiteral("cxGrid2View"));
    m_cgspModel = new DataSetModel(m_cgsp, this);
    m_cgspModel->setCaptions({{"g_sn", "商品编号"},
                              {"g_name", "商品名称"},
                              {"dw_name", "单位"},
                              {"gg_name", "产品规格"},
                              {"color_name", "颜色"},
                              {"jh_dj", "单价"},
                              {"jh_dzl", "折扣"},
                              {"jh_rksl", "采购数量"},
                              {"jh_sl", "订单数量"},
                              {"dsl", "剩余数量"},
                              {"jh_zje", "总金额"}});
    cxGrid2View->setModel(m_cgspModel);
    dv->addWidget(cxGrid2View, 1);
    v->addWidget(panelDjb, 1);

    panelMxb = new QWidget(this);
    auto* mv = new QVBoxLayout(panelMxb);
    mv->setContentsMargins(0, 0, 0, 0);
    cxGrid21View = new Grid(panelMxb);
    cxGrid21View->setObjectName(QStringLiteral("cxGrid21View"));
    cxGrid21View->setMultiSelect(true);
    m_linesModel = new DataSetModel(m_lines, this);
    m_linesModel->setCaptions({{"gl_djh", "单据号"},
                               {"j_jhrq", "日期"},
                               {"g_sn", "商品编号"},
                               {"g_name", "商品名称"},
                               {"dw_name", "单位"},
                               {"gg_name", "产品规格"},
                               {"color_name", "颜色"},
                               {"jh_rksl", "采购数量"},
                               {"jh_sl", "订单数量"},
                               {"dsl", "剩余数量"},
                               {"jh_dj", "单价"},
                               {"jh_dzl", "折扣"},
                               {"jh_zje", "总金额"},
                               {"ghs_name", "供货商"},
                               {"ck_name", "仓库"}});
    cxGrid21View->setModel(m_linesModel);
    mv->addWidget(cxGrid21View, 1);
    auto* add = button(panelMxb, "btnRAdd", QStringLiteral("添加选中商品(&Z)"));
    auto* ah = new QHBoxLayout;
    ah->addStretch();
    ah->addWidget(add);
    mv->addLayout(ah);
    panelMxb->hide();
    v->addWidget(panelMxb, 1);

    auto slot = [this](auto f) { return [this, f] { guarded([&] { f(); }); }; };
    connect(btnSearch3, &QPushButton::clicked, this, slot([this] { btnSearch3Click(); }));
    connect(btnOK3, &QPushButton::clicked, this, slot([this] { btn_OK3Click(); }));
    connect(add, &QPushButton::clicked, this, slot([this] { btnRAddClick(); }));
    connect(btnExit3, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExport3, &QPushButton::clicked, this, slot([this] {
                if (!m_cgd.isEmpty())
                    cxGrid1View->exportToExcel(QStringLiteral("采购订单"));
            }));
    connect(rDjb, &QRadioButton::toggled, this, slot([this] {
                panelDjb->setVisible(rDjb->isChecked());
                panelMxb->setVisible(!rDjb->isChecked());
                btnSearch3Click();
            }));
    connect(cxGrid1View, &Grid::currentRowChanged, this, slot([this] { setCgsp(); }));
}

void TF_Cgjh_ImportDD::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void TF_Cgjh_ImportDD::FormActivate()
{
    if (gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001"))
        fillComCodeWhere(comCk3, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                         QStringLiteral("id"),
                         operatorCkWhere());
    else
        fillComCode(comCk3, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"),
                    QStringLiteral("id"), QStringLiteral("所有仓库"));
    comCk3->setCurrentIndex(comCk3->count() > 0 ? 0 : -1);
    const QDate t = today();
    tdate31->setDate(QDate(t.year(), t.month(), 1));
    tdate32->setDate(t);
    tKey3->clear();
    chkYs->setChecked(false);
    chkDr->setChecked(false);
    rDjb->blockSignals(true);
    rDjb->setChecked(true);
    rDjb->blockSignals(false);
    panelDjb->show();
    panelMxb->hide();
    btnSearch3Click();
}

void TF_Cgjh_ImportDD::btnSearch3Click()
{
    OrderImportFilter f;
    f.from = tdate31->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.to = tdate32->date().toString(QStringLiteral("yyyy-MM-dd"));
    f.ckSn = comCk3->currentIndex() >= 0 ? getComCode(comCk3) : QStringLiteral("-1");
    f.key = getSafeStr(tKey3->text().trimmed());
    f.showDone = chkDr->isChecked();
    QString sql;
    SqlParams p;
    if (rDjb->isChecked()) {
        orderListSql(f, sql, p);
        m_cgd.open(sql, p);
        showOnly(cxGrid1View, {"ghs_name", "gl_djh", "j_jhrq", "ck_name", "j_yfje", "j_qk", "j_checker", "j_chkrq",
                               "u_name", "a_name", "j_note", "gl_djh2"});
        cxGrid1View->setColumnVisible(QStringLiteral("j_yfje"), gCanSeeCbj);
        cxGrid1View->setColumnVisible(QStringLiteral("gl_djh2"), isParaOn(gCsYsdh));
        setJeColumn(cxGrid1View, QStringLiteral("j_yfje"));
        setJeFooter(cxGrid1View, QStringLiteral("j_yfje"));
        cxGrid1View->setFooterCount(QStringLiteral("ghs_name"), QStringLiteral("记录数："));
        if (!m_cgd.isEmpty())
            cxGrid1View->setCurrentRow(0);
        setCgsp();
    } else {
        orderLineListSql(f, sql, p);
        m_lines.open(sql, p);
        showOnly(cxGrid21View, {"gl_djh", "j_jhrq", "g_sn", "g_name", "dw_name", "gg_name", "color_name", "jh_rksl",
                                "jh_sl", "dsl", "jh_dj", "jh_dzl", "jh_zje", "ghs_name", "ck_name"});
        formatLines(cxGrid21View);
        cxGrid21View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    }
}

void TF_Cgjh_ImportDD::setCgsp()
{
    lblOrder->clear();
    const int r = cxGrid1View->currentRow();
    if (m_cgd.isEmpty() || r < 0) {
        m_cgsp.close();
        return;
    }
    m_cgd.moveTo(r);
    lblOrder->setText(m_cgd.text(QStringLiteral("gl_djh")) + QLatin1Char(' ') + m_cgd.text(QStringLiteral("ck_name")));
    m_cgsp.open(QStringLiteral("select a.*,b.g_name,b.gg_name,b.color_name,a.jh_sl-a.jh_rksl as dsl from jxc_cgsp a,"
                               "jxc_goods b where a.g_sn=b.g_sn and a.gl_djh=? order by a.id"),
                {m_cgd.text(QStringLiteral("gl_djh"))});
    showOnly(cxGrid2View, {"g_sn", "g_name", "dw_name", "gg_name", "color_name", "jh_dj", "jh_dzl", "jh_rksl", "jh_sl",
                           "dsl", "jh_zje"});
    formatLines(cxGrid2View);
    cxGrid2View->setFooterCount(QStringLiteral("g_sn"), QStringLiteral("记录数："));
}

void TF_Cgjh_ImportDD::btn_OK3Click()
{
    if (!rDjb->isChecked()) {
        btnRAddClick();
        accept();
        return;
    }
    const int r = cxGrid1View->currentRow();
    if (m_cgd.isEmpty() || r < 0)
        return;
    doc::DocWindow* w = doc::DocWindow::of(QStringLiteral("cgjh"));
    if (!w)
        return;
    w->readHeader();
    if (importOrder(w->entry(), m_cgd.textAt(r, QStringLiteral("gl_djh")), chkYs->isChecked())) {
        refreshReceipt();
        accept();
    }
}

void TF_Cgjh_ImportDD::btnRAddClick()
{
    if (m_lines.isEmpty())
        return;
    QList<qint64> ids;
    for (int r : cxGrid21View->selectedRows())
        if (r >= 0 && r < m_lines.rowCount())
            ids << m_lines.valueAt(r, m_lines.fieldIndex(QStringLiteral("id"))).toLongLong();
    if (ids.isEmpty())
        return;
    doc::DocWindow* w = doc::DocWindow::of(QStringLiteral("cgjh"));
    if (!w)
        return;
    w->readHeader();
    importOrderLines(w->entry(), ids, chkYs->isChecked());
    refreshReceipt();
    accept();
}

void TF_Cgjh_ImportDD::refreshReceipt()
{
    doc::DocWindow* w = doc::DocWindow::of(QStringLiteral("cgjh"));
    if (!w)
        return;
    const doc::DocHeader& h = w->entry().header;
    w->showHeader();
    auto select = [](QComboBox* c, const QString& text) {
        const int i = c->findText(text);
        if (i >= 0)
            c->setCurrentIndex(i);
    };
    select(w->comCk, h.ckName);
    select(w->comUser, h.uName);
    select(w->comYhzh, h.kmmc);
    if (w->comJsfs->count() > h.jsfs)
        w->comJsfs->setCurrentIndex(h.jsfs);
    w->tsn2->setText(h.ref);
    w->openGridViewData();
    w->updateBottomJe();
}

void TF_Cgjh_ImportDD::keyPressEvent(QKeyEvent* e)
{
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_F2: btnSearch3Click(); return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

} // namespace velko
