/*
 * Shows the operation log for a period and a search text, and lets an operator with the right
 * clear it. Each show resets the filter and runs btnSearch1Click, which the F2 key, the button and
 * the period bar also call. That method fills m_log, and the grid shows it through m_model.
 * Clearing checks the right again, asks, empties the log and reloads the same data set.
 */
#include "admin/viewlog.h"

#include "admin/daily_service.h"
#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/params.h"
#include "core/rights.h"
#include "platform/clock.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

TF_ViewLog::TF_ViewLog(QWidget* parent) : FormDialog(parent)
{
    // FormActivate runs at each show, not here, so a reused window starts with a fresh period, an
    // empty search text and the current right.
    onShow([this] { FormActivate(); });
    bindKey(Qt::Key_F2, [this] { btnSearch1Click(); });
    // Enter in the search box does nothing of its own.
    bindKey(Qt::Key_Return);
    bindKey(Qt::Key_Enter);
    setObjectName(QStringLiteral("TF_ViewLog"));
    setWindowTitle(QStringLiteral("查看日志"));
    auto* lay = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btn_Dele = toolButton(this, QStringLiteral("清空"), "btn_Dele", 80);
    btnExit = toolButton(this, QStringLiteral("退出"), "btnExit", 80);
    tools->addWidget(btn_Dele);
    tools->addWidget(btnExit);
    tools->addStretch();
    lay->addLayout(tools);

    auto* filter = new QHBoxLayout;
    filter->addWidget(new QLabel(QStringLiteral("日志记录的时间段："), this));
    period = addDateRange(filter, this, [this] { btnSearch1Click(); });
    period.from->setObjectName(QStringLiteral("tdate11"));
    period.to->setObjectName(QStringLiteral("tdate12"));
    period.button->setObjectName(QStringLiteral("btnMenu1"));
    filter->addSpacing(16);
    filter->addWidget(new QLabel(QStringLiteral("输入日志记录的相关内容进行查询："), this));
    tname = new QLineEdit(this);
    tname->setObjectName(QStringLiteral("tname"));
    tname->setPlaceholderText(QStringLiteral("回车键开始查询"));
    tname->setMinimumWidth(200);
    installKeyFilter(tname);
    filter->addWidget(tname);
    btnSearch1 = new QPushButton(QStringLiteral("查询(F2)"), this);
    btnSearch1->setObjectName(QStringLiteral("btnSearch1"));
    btnSearch1->setAutoDefault(false);
    filter->addWidget(btnSearch1);
    filter->addStretch();
    lay->addLayout(filter);

    m_grid = new Grid(this);
    m_grid->setObjectName(QStringLiteral("cxGrid1"));
    // The model works on the member m_log, so reopening that data set is enough for a new search;
    // the model and the grid stay the same.
    m_model = new DataSetModel(m_log, this);
    m_model->setCaptions({{"log_time", "日志日期"}, {"a_name", "操作员"}, {"log_note", "日志内容"}});
    m_grid->setModel(m_model);
    m_grid->setFooterVisible(true);
    lay->addWidget(m_grid, 1);
    resize(1000, 600);

    connect(btnSearch1, &QPushButton::clicked, this, guardedSlot([this] { btnSearch1Click(); }));
    connect(btn_Dele, &QPushButton::clicked, this, guardedSlot([this] { btn_DeleClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// m_log is destroyed with the members, before the base class deletes the child grid and model.
// Detaching the grid first keeps it from reading rows of a data set that is gone.
TF_ViewLog::~TF_ViewLog() { m_grid->setModel(nullptr); }

void TF_ViewLog::FormActivate()
{
    setFormFont(this);
    // Hiding the button is only a convenience; btn_DeleClick decides for itself whether the
    // operator may clear.
    btn_Dele->setVisible(checkRight(QStringLiteral("qtcz"), 11));
    // The period and the text are set before the search below because it reads both from the
    // controls.
    period.apply(DatePreset::ThisMonth);
    tname->clear();
    btnSearch1Click();
}

void TF_ViewLog::btnSearch1Click()
{
    const BoundQuery q = logSearchSql(period.from->date(), period.to->date(), tname->text());
    openQuerySql(m_log, q.sql, q.params);
    // Done after the query is opened, so that the hidden column, the footer count and the widths
    // apply to the result just loaded.
    m_grid->setColumnVisible(QStringLiteral("id"), false);
    m_grid->setFooterCount(QStringLiteral("log_time"), QStringLiteral("记录数："));
    m_grid->fitColumns();
}

void TF_ViewLog::btn_DeleClick()
{
    // Asked of the books: the role may have changed on another PC since the viewer opened.
    if (!checkRightNow(QStringLiteral("qtcz"), 11)) {
        prompt().information(kCaptionSystem, QStringLiteral("您没有权限进行清除日志！"));
        return;
    }
    // Looks at the rows now loaded, not at the whole log: when the period and text match nothing,
    // the button ends here without asking.
    if (m_log.isEmpty())
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("将清除所有日志，并不能恢复，确认清除吗？")))
        return;
    clearLog();
    // Refreshes the open data set, so the grid does not go on showing rows that were cleared.
    m_log.requery();
}

} // namespace velko
