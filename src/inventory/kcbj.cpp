/*
 * Shows the goods whose stock is below their minimum, in a dialog that searches as soon as it is
 * first shown. The warehouse box and the key feed one statement builder, whose result is opened
 * into m_list; the grid shows that data set through a model, and its columns are laid out again
 * after each search. While the controls are being filled, m_settingUp keeps the warehouse box from
 * starting searches of its own.
 */
#include "inventory/kcbj.h"

#include "core/apperror.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/docui.h"
#include "inventory/formrows.h"
#include "inventory/goodscolumns.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "reports/reportparts.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velko {

using doc::docButton;

doc::BoundSql kcbjSql(const QString& ckSn, const QString& key)
{
    const QString k = QStringLiteral("%") + getSafeStr(key.trimmed()) + QStringLiteral("%");
    // The totals come from the goods' own g_kc; a single warehouse uses its rows in jxc_kcsp, so
    // goods without a row there are not listed. Both name the stock `kc`, so one column layout
    // fits. The comparison is strict: with a minimum of 10, a stock of 9 is listed and 10 is not.
    if (ckSn == QLatin1String("-1"))
        return {QStringLiteral("select g_sn,g_name,dw_name,gg_name,color_name,g_zdkc,g_kc as kc from jxc_goods "
                               "where g_kc<g_zdkc and g_sn<>'00000000' and g_jy=0 and (g_sn like ? or g_name like ? "
                               "or g_jm like ?) order by g_kc"),
                {k, k, k}};
    return {QStringLiteral("select a.g_sn,a.g_name,a.dw_name,a.gg_name,a.color_name,a.g_zdkc,b.kc_sl as kc from "
                           "jxc_goods a,jxc_kcsp b where a.g_sn=b.g_sn and b.kc_sl<a.g_zdkc and a.g_sn<>'00000000' "
                           "and a.g_jy=0 and b.ck_sn=? and (a.g_sn like ? or a.g_name like ? or a.g_jm like ?) "
                           "order by b.kc_sl"),
            {ckSn, k, k, k}};
}

TF_Kcbj::TF_Kcbj(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Kcbj"));
    setWindowTitle(QStringLiteral("今日事件提醒"));
    resize(1000, 600);
    auto* v = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* tab = new QWidget(tabs);
    tabs->addTab(tab, QStringLiteral("商品库存量报警"));
    v->addWidget(tabs);
    auto* tv = new QVBoxLayout(tab);
    auto* row = new QHBoxLayout;
    comCk = addCkCombo(row, tab, QStringLiteral("当前仓库："), "comCk", 160);
    row->addSpacing(16);
    row->addWidget(new QLabel(QStringLiteral("输入商品相关信息进行查询："), tab));
    tkey = new QLineEdit(tab);
    tkey->setObjectName(QStringLiteral("tkey"));
    tkey->setMinimumWidth(220);
    installKeyFilter(tkey);
    row->addWidget(tkey);
    btnSearch3 = docButton(tab, "btnSearch3", QStringLiteral("查询(F2)"));
    btn_Export3 = docButton(tab, "btn_Export3", QStringLiteral("导出"));
    btn_Exit3 = docButton(tab, "btn_Exit3", QStringLiteral("退出"));
    for (QPushButton* b : {btnSearch3, btn_Export3, btn_Exit3})
        row->addWidget(b);
    row->addStretch();
    tv->addLayout(row);
    cxGrid3View = new Grid(tab);
    cxGrid3View->setObjectName(QStringLiteral("cxGrid3View"));
    cxGrid3View->setModel(new DataSetModel(m_list, cxGrid3View));
    tv->addWidget(cxGrid3View, 1);
    auto* foot = new QHBoxLayout;
    foot->addWidget(new QLabel(QStringLiteral("库存提醒："), tab));
    lCount = new QLabel(QStringLiteral("0 条"), tab);
    lCount->setObjectName(QStringLiteral("lCount"));
    foot->addWidget(lCount);
    foot->addStretch();
    tv->addLayout(foot);

    // Filling the box changes its index too, and those changes must not search.
    connect(comCk, &QComboBox::currentIndexChanged, this, guardedSlot([this] {
                if (!m_settingUp)
                    btnSearch3Click();
            }));
    connect(btnSearch3, &QPushButton::clicked, this, guardedSlot([this] { btnSearch3Click(); }));
    connect(btn_Export3, &QPushButton::clicked, this, guardedSlot([this] {
                if (!m_list.isEmpty())
                    cxGrid3View->exportToExcel(QStringLiteral("库存报警"));
            }));
    connect(btn_Exit3, &QPushButton::clicked, this, &QDialog::close);
}

// m_list is a member and is destroyed before the child widgets are, so the grid lets go of the
// model that reads it first.
TF_Kcbj::~TF_Kcbj() { cxGrid3View->setModel(nullptr); }

void TF_Kcbj::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A dialog can be shown more than once; only the first time fills the controls, so a later
    // show keeps the user's search.
    if (m_activated)
        return;
    m_activated = true;
    guarded([this] { FormActivate(); });
}

void TF_Kcbj::FormActivate()
{
    // The flag stays up until box and key are both set; then a single explicit search runs.
    m_settingUp = true;
    reports::fillDialogCk(comCk);
    tkey->clear();
    m_settingUp = false;
    btnSearch3Click();
    lCount->setText(QString::number(m_list.rowCount()) + QStringLiteral(" 条"));
}

void TF_Kcbj::btnSearch3Click()
{
    // Without a chosen warehouse there is no code to search by, and the list keeps its last
    // content.
    if (comCk->count() == 0 || comCk->currentIndex() < 0)
        return;
    const doc::BoundSql s = kcbjSql(getComCode(comCk), tkey->text());
    m_list.open(s.sql, s.params);
    // The columns depend on the fields of the opened data set, so this must follow the open.
    doc::showColumns(cxGrid3View, goodsColumns({{QStringLiteral("kc"), QStringLiteral("当前库存")},
                                                {QStringLiteral("g_zdkc"), QStringLiteral("最低库存")}}));
    setSlColumn(cxGrid3View, QStringLiteral("kc"));
    setSlColumn(cxGrid3View, QStringLiteral("g_zdkc"));
    cxGrid3View->setFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    cxGrid3View->setFooterCount(QStringLiteral("g_name"));
    setSlFooter(cxGrid3View, QStringLiteral("kc"));
}

void TF_Kcbj::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2) {
        // An exception must not leave a Qt event handler, hence the guarded call.
        guarded([this] { btnSearch3Click(); });
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
