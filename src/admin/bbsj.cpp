/*
 * Lists the report templates recorded in jxc_bbgl, filtered by kind, and opens the chosen one in
 * the designer. The filter, the showing of the window and the re-reading of the defaults all end
 * in setBbList, which fills Q_GoodsPrice; the grid shows that data set through m_model. The design
 * button and a double click both go through focusedFile, so the data set's row order must match
 * the grid's row numbers.
 */
#include "admin/bbsj.h"

#include "admin/toolforms.h"
#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/db.h"
#include "core/params.h"
#include "core/schema.h"
#include "platform/grid.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_designer.h"
#include "platform/report_install.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

// The codes have gaps, so the index can't be used directly: items 0 to 3 give -1 to 2, item 4
// gives 4 and item 5 gives 6. The order of comLx's items must not change without this switch.
int bbglKindOfFilterItem(int itemIndex)
{
    switch (itemIndex) {
    case 4:
        return 4;
    case 5:
        return 6;
    default:
        return itemIndex - 1;
    }
}

TF_Bbsj::TF_Bbsj(QWidget* parent) : FormDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("F_Bbsj"));
    setWindowTitle(QStringLiteral("报表设计"));
    resize(820, 560);
    auto* root = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("报表分类："), this));
    comLx = new QComboBox(this);
    comLx->setObjectName(QStringLiteral("comLx"));
    comLx->addItems({QStringLiteral("所有类型"), QStringLiteral("进货管理"), QStringLiteral("销售管理"),
                     QStringLiteral("库存管理"), QStringLiteral("统计报表"), QStringLiteral("系统设置")});
    bar->addWidget(comLx);
    btnDesign = toolButton(this, QStringLiteral("设计报表"), "btnDesign");
    btnRead = toolButton(this, QStringLiteral("读取报表信息"), "btnRead", 110);
    btnExit = toolButton(this, QStringLiteral("退出"), "btnExit", 80);
    bar->addWidget(btnDesign);
    bar->addWidget(btnRead);
    bar->addWidget(btnExit);
    bar->addStretch();
    root->addLayout(bar);
    cxGrid1View = new Grid(this);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    m_model = new DataSetModel(Q_GoodsPrice, this);
    m_model->setCaptions({{QStringLiteral("b_sn"), QStringLiteral("编号")},
                          {QStringLiteral("b_name"), QStringLiteral("报表名称")},
                          {QStringLiteral("b_file"), QStringLiteral("报表文件名称")},
                          {QStringLiteral("b_lxmc"), QStringLiteral("报表分类")}});
    root->addWidget(cxGrid1View, 1);
    // Connected after addItems, because adding the first item moves the index from -1 to 0 and
    // would run a query during construction.
    connect(comLx, &QComboBox::currentIndexChanged, this, guardedSlot([this] { setBbList(); }));
    connect(btnDesign, &QPushButton::clicked, this, guardedSlot([this] { btnDesignClick(); }));
    connect(btnRead, &QPushButton::clicked, this, guardedSlot([this] { btnReadClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { btnDesignClick(); }));
}

TF_Bbsj::~TF_Bbsj()
{
    // Child widgets are otherwise deleted by the base class, after the members of this class are
    // gone. Deleting the grid first means it no longer draws rows from Q_GoodsPrice when that
    // closes.
    delete cxGrid1View;
    cxGrid1View = nullptr;
    Q_GoodsPrice.close();
}

void TF_Bbsj::FormActivate()
{
    setFormFont(this);
    // Keeps setCurrentIndex from running setBbList as well. The call below is still needed, since
    // an index that is already 0 would emit nothing.
    const QSignalBlocker quiet(comLx);
    comLx->setCurrentIndex(0);
    setBbList();
}

void TF_Bbsj::setBbList()
{
    const int kind = bbglKindOfFilterItem(comLx->currentIndex());
    // Without a filter the rows still come grouped by kind, then in order of id.
    if (kind == -1)
        Q_GoodsPrice.open(QStringLiteral("select id,b_sn,b_name,b_file,b_lxmc from jxc_bbgl order by b_lx,id"));
    else
        Q_GoodsPrice.open(QStringLiteral("select id,b_sn,b_name,b_file,b_lxmc from jxc_bbgl where b_lx=? order by b_lx,id"),
                          {kind});
    // Hidden columns and the footer are set again after each query, together with the model.
    cxGrid1View->setModel(m_model);
    cxGrid1View->hideColumns({QStringLiteral("id")});
    cxGrid1View->setFooterVisible(true);
    cxGrid1View->setFooterCount(QStringLiteral("b_sn"), QStringLiteral("记录数："));
    if (Q_GoodsPrice.rowCount() > 0)
        cxGrid1View->setCurrentRow(0);
}

QString TF_Bbsj::focusedFile() const
{
    const int row = cxGrid1View->currentRow();
    // Covers an empty list and a row number beyond the rows now loaded.
    if (row < 0 || row >= Q_GoodsPrice.rowCount())
        return {};
    return report::reportPath(Q_GoodsPrice.textAt(row, QStringLiteral("b_file")));
}

void TF_Bbsj::btnDesignClick()
{
    const QString file = focusedFile();
    if (file.isEmpty())
        return;
    report::TF_ReportDesigner designer(file, this);
    runModal(designer);
}

void TF_Bbsj::btnReadClick()
{
    // Asked first because createTableBbgl works on the stored report list, not on a copy in the
    // window.
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要读取默认报表吗？")))
        return;
    {
        Transaction tx;
        createTableBbgl();
        tx.commit();
    }
    // Reads the list again after the commit, with the kind still chosen in comLx.
    setBbList();
}

} // namespace velko
