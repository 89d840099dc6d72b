/*
 * Implements the query tab that lists requisition lines with status 1 across documents. A search
 * builds one statement with bmlyLinesSql() from the dates, the key and the department, opens it in
 * m_lines, and then sets up the columns and footers of the grid, whose model reads m_lines.
 * Preview, print and export work on the result of the last search, so the filters alone change
 * nothing until the next one. The window calls reset() when it is shown and activate() when the
 * tab is entered.
 */
#include "production/bmlyzh.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "core/params.h"
#include "core/safestr.h"
#include "docframe/datemenu.h"
#include "docframe/docprint.h"
#include "docframe/docwindow.h"
#include "docframe/partypane.h"
#include "docframe/docui.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "production/bmlykind.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

// Builds the text and its parameters side by side: each optional condition appends its
// placeholders and binds its values at once, so the two stay in step. A condition added here must
// keep that order.
doc::BoundSql bmlyLinesSql(const QDate& from, const QDate& to, const QString& key, const QString& dept)
{
    doc::BoundSql b;
    // The tables are joined without outer joins, so a line whose department, goods, warehouse or
    // employee has no record does not appear. The head's id is named rid, because id is the
    // line's.
    b.sql = QStringLiteral(
        "select a.ly_rq,a.ly_checker,a.ly_chkrq,a.ly_note,c.de_name,e.ck_name,f.u_name,b.gl_djh,b.g_sn,b.ly_sl,"
        "b.ly_hhsl,b.ly_qxsl,b.ly_dj,b.ly_zje,b.gl_djh2,b.a_name,b.t_ph,b.id,a.id as rid,d.g_name,b.dw_name,"
        "d.color_name,d.gg_name from jxc_bmlyd a,jxc_bmlysp b,jxc_dept c,jxc_goods d,jxc_ckxx e,jxc_user f where "
        "a.de_sn=c.de_sn and a.gl_djh=b.gl_djh and a.ck_sn=e.ck_sn and a.u_sn=f.u_sn and b.g_sn=d.g_sn and "
        "a.ly_flag=1 and b.ly_flag=1 and a.ly_status=1 and a.ly_rq>=? and a.ly_rq<=?");
    b.params << doc::periodFrom(from) << doc::periodTo(to);
    const QString k = getSafeStr(key.trimmed());
    if (!k.isEmpty()) {
        b.sql += QStringLiteral(" and (a.gl_djh like ? or a.ly_note like ? or d.g_sn like ? or d.g_jm like ? or "
                                "d.g_name like ?)");
        // One value for each of the five placeholders above: the key A1 is bound five times as
        // %A1%. The count must change with the columns searched.
        for (int i = 0; i < 5; ++i)
            b.params << QLatin1Char('%') + k + QLatin1Char('%');
    }
    // With this setting on, an operator whose role is not 100001 sees only lines from warehouses
    // whose ck_asn contains the operator's code.
    if (gCsCgyh == QLatin1String("1") && gRoleSn != QLatin1String("100001")) {
        b.sql += QStringLiteral(" and e.ck_asn like ?");
        b.params << QLatin1Char('%') + gOperatorSn + QLatin1Char('%');
    }
    // The department is matched by part of its name, so text typed by hand works as well as a name
    // picked in the panel.
    const QString d = getSafeStr(dept.trimmed());
    if (!d.isEmpty()) {
        b.sql += QStringLiteral(" and c.de_name like ?");
        b.params << QLatin1Char('%') + d + QLatin1Char('%');
    }
    // The head's number and id break the ties of the date, so the heads come in the order of their date index
    // and each head's lines in their own: no sort of the year's lines.
    b.sql += QStringLiteral(" order by a.ly_rq desc,a.gl_djh desc,a.id desc,b.id");
    return b;
}

BmlyCxTab::BmlyCxTab(doc::DocWindow& window, QWidget* parent) : QWidget(parent), m_w(window)
{
    setObjectName(QStringLiteral("cxTab4"));
    auto* v = new QVBoxLayout(this);
    auto* r1 = new QHBoxLayout;
    r1->addWidget(new QLabel(QStringLiteral("开单日期："), this));
    // The callback is wrapped in guarded() here because it is handed over as a plain function,
    // while the button and key handlers below get the same wrapping from guardedSlot().
    const DateRangeBar bar = addDateRange(r1, this, [this] { guarded([this] { btnSearch4Click(); }); });
    tdate41 = bar.from;
    tdate42 = bar.to;
    tdate41->setObjectName(QStringLiteral("tdate41"));
    tdate42->setObjectName(QStringLiteral("tdate42"));
    bar.button->setObjectName(QStringLiteral("btnMenu4"));
    r1->addSpacing(12);
    r1->addWidget(new QLabel(QStringLiteral("单据号/商品信息/备注："), this));
    tKey4 = new QLineEdit(this);
    tKey4->setObjectName(QStringLiteral("tKey4"));
    installKeyFilter(tKey4);
    r1->addWidget(tKey4);
    r1->addWidget(new QLabel(QStringLiteral("领用部门："), this));
    tBmmc4 = new QLineEdit(this);
    tBmmc4->setObjectName(QStringLiteral("tBmmc4"));
    r1->addWidget(tBmmc4);
    btnBm3 = doc::docButton(this, "btnBm3", QStringLiteral("…"));
    btnBm3->setFixedWidth(32);
    r1->addWidget(btnBm3);
    btnSearch4 = doc::docButton(this, "btnSearch4", QStringLiteral("查询(F2)"));
    r1->addWidget(btnSearch4);
    r1->addStretch();
    v->addLayout(r1);

    cxPanelBm = new doc::PartyPane(window.kind(), this);
    cxPanelBm->hide();
    v->addWidget(cxPanelBm);
    cxGrid42View = new Grid(this);
    cxGrid42View->setObjectName(QStringLiteral("cxGrid42View"));
    // The model is given m_lines itself, so a later m_lines.open() is enough to change what the
    // grid shows and no new model is needed.
    cxGrid42View->setModel(new DataSetModel(m_lines, cxGrid42View));
    v->addWidget(cxGrid42View, 1);

    auto* bottom = new QHBoxLayout;
    btn_ChaKan4 = doc::docButton(this, "btn_ChaKan4", QStringLiteral("查看单据"));
    btn_Prin4 = doc::docButton(this, "btn_Prin4", QStringLiteral("打印"));
    btn_Export4 = doc::docButton(this, "btn_Export4", QStringLiteral("导出"));
    for (QPushButton* b : {btn_ChaKan4, btn_Prin4, btn_Export4})
        bottom->addWidget(b);
    bottom->addStretch();
    btn_Exit4 = doc::docButton(this, "btn_Exit4", QStringLiteral("退出"));
    bottom->addWidget(btn_Exit4);
    v->addLayout(bottom);

    connect(btnSearch4, &QPushButton::clicked, this, guardedSlot([this] { btnSearch4Click(); }));
    connect(tKey4, &QLineEdit::returnPressed, this, guardedSlot([this] { btnSearch4Click(); }));
    connect(tBmmc4, &QLineEdit::returnPressed, this, guardedSlot([this] { btnSearch4Click(); }));
    connect(btnBm3, &QPushButton::clicked, this, guardedSlot([this] { cxPanelBm->open(); }));
    // Picking a department fills the filter, closes the panel and searches at once.
    connect(cxPanelBm, &doc::PartyPane::picked, this, guardedSlot([this](const QString& n) {
                tBmmc4->setText(n);
                cxPanelBm->hide();
                btnSearch4Click();
            }));
    connect(cxGrid42View, &Grid::rowDoubleClicked, this, guardedSlot([this] { btn_ChaKan4Click(); }));
    connect(btn_ChaKan4, &QPushButton::clicked, this, guardedSlot([this] { btn_ChaKan4Click(); }));
    connect(btn_Prin4, &QPushButton::clicked, this, guardedSlot([this] { btn_Prin4Click(); }));
    connect(btn_Export4, &QPushButton::clicked, this, guardedSlot([this] { btn_Export4Click(); }));
    // Closes the whole document window, not just this tab.
    connect(btn_Exit4, &QPushButton::clicked, &m_w, &QWidget::close);
    // Comes last, as it writes to the key and date fields created above.
    reset();
}

BmlyCxTab::~BmlyCxTab()
{
    // C++ destroys members such as m_lines before the QWidget base class deletes the child
    // widgets. Deleted here, the grid goes while the data its model reads still exists; left to
    // the base class, it would outlive that data for a moment.
    delete cxGrid42View;
    cxGrid42View = nullptr;
}

// Empties the key and sets the dates to the current month. The search is left to activate().
void BmlyCxTab::reset()
{
    tKey4->clear();
    const auto [from, to] = presetRange(DatePreset::ThisMonth, today());
    tdate41->setDate(from);
    tdate42->setDate(to);
}

void BmlyCxTab::activate()
{
    cxPanelBm->hide();
    // Set again at each visit, so the button follows the cost right as it stands then; the printed
    // list can carry cost prices and amounts.
    btn_Prin4->setEnabled(gCanSeeCbj);
    btnSearch4Click();
}

// Runs the query and lays out the grid anew each time, so column titles, cost visibility, number
// formats and footers are set again with each search.
void BmlyCxTab::btnSearch4Click()
{
    const doc::BoundSql b = bmlyLinesSql(tdate41->date(), tdate42->date(), tKey4->text(), tBmmc4->text());
    m_lines.open(b.sql, b.params);
    doc::showColumns(cxGrid42View, {{"gl_djh", "单据号"},
                                    {"ly_rq", "领用日期"},
                                    {"g_sn", "商品编号"},
                                    {"g_name", "商品名称"},
                                    {"dw_name", "单位"},
                                    {"gg_name", "规格型号"},
                                    {"ly_dj", "单价"},
                                    {"ly_sl", "领用数量"},
                                    {"ly_hhsl", "退回数量"},
                                    {"ly_qxsl", "消耗数量"},
                                    {"ly_zje", "总金额"},
                                    {"u_name", "经办人"},
                                    {"de_name", "领用部门"},
                                    {"ck_name", "仓库名称"},
                                    {"color_name", "颜色"},
                                    {"t_ph", "说明"},
                                    {"gl_djh2", "领用单号"},
                                    {"a_name", "操作员"},
                                    {"ly_checker", "审核人"},
                                    {"ly_chkrq", "审核日期"},
                                    {"ly_note", "单据备注"}});
    // Done after the column list above, which names both cost columns; an operator without the
    // cost right must not see them.
    cxGrid42View->setColumnVisible(QStringLiteral("ly_dj"), gCanSeeCbj);
    cxGrid42View->setColumnVisible(QStringLiteral("ly_zje"), gCanSeeCbj);
    cxGrid42View->setFooterCount(QStringLiteral("gl_djh"), QStringLiteral("记录数："));
    // The issued, returned and consumed quantities share one treatment: quantity format and a
    // footer of their own.
    for (const char* f : {"ly_sl", "ly_hhsl", "ly_qxsl"}) {
        setSlColumn(cxGrid42View, QLatin1String(f));
        setSlFooter(cxGrid42View, QLatin1String(f));
    }
    setJeColumn(cxGrid42View, QStringLiteral("ly_dj"));
    setJeColumn(cxGrid42View, QStringLiteral("ly_zje"));
    setJeFooter(cxGrid42View, QStringLiteral("ly_zje"));
    // The widths follow the captions and the formatted amounts.
    if (cxGrid42View->autoColumnWidth())
        cxGrid42View->fitColumns();
    // Selects the first line so that the preview button has a row to work on right after a search.
    if (!m_lines.isEmpty())
        cxGrid42View->setCurrentRow(0);
}

void BmlyCxTab::btn_ChaKan4Click()
{
    // The current row is the index into m_lines, so both an empty result and a grid without a
    // selection have to be ruled out before the number is read.
    const int r = cxGrid42View->currentRow();
    if (m_lines.isEmpty() || r < 0)
        return;
    doc::printSavedDocument(bmlyKind(), m_lines.textAt(r, QStringLiteral("gl_djh")), doc::PrintTarget::Preview, &m_w);
}

void BmlyCxTab::btn_Prin4Click()
{
    // A disabled button sends no click, but the method can also be called directly; the test keeps
    // the cost right in force there too.
    if (m_lines.isEmpty() || !btn_Prin4->isEnabled())
        return;
    doc::printGridList(QStringLiteral("bmlycx.fr3"), QStringLiteral("bmlycx"), *cxGrid42View,
                       {{QStringLiteral("date1"), doc::periodFrom(tdate41->date())},
                        {QStringLiteral("date2"), doc::periodFrom(tdate42->date())}},
                       &m_w);
}

void BmlyCxTab::btn_Export4Click()
{
    // With no rows nothing happens: no file is written and no message shown.
    if (cxGrid42View->rowCount() > 0)
        cxGrid42View->exportToExcel(QStringLiteral("综合查询"));
}

} // namespace velko
