/*
 * Collects goods and label counts in the queue jxc_tm and prints that many barcode labels for
 * each. The functions at the top do the database work; the window TF_Tmdy adds goods by typed code
 * or from the picker panel, and TF_Tmdy_Modi changes one row's count. After a change the window
 * reopens Q_Tm, so the grid follows the table. printLabels() first checks the barcodes against the
 * label template, then expands the queue into one row per label, and finally opens the preview.
 */
#include "admin/tmdy.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/db.h"
#include "core/params.h"
#include "core/safestr.h"
#include "platform/barcode.h"
#include "platform/grid.h"
#include "platform/keyfilter.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/report_designer.h"
#include "platform/report_engine.h"
#include "platform/report_install.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace velko {

// ---- Service -------------------------------------------------------------------

bool goodsExists(const QString& code)
{
    return !getSqlValue(QStringLiteral("select g_sn from jxc_goods where g_sn=?"), {code}).isEmpty();
}

// Decides between adding to a row and inserting one in queueGoods(), and lets btnAddClick() ask
// before it adds to an existing count.
bool isQueued(const QString& code)
{
    return !getSqlValue(QStringLiteral("select g_sn from jxc_tm where g_sn=?"), {code}).isEmpty();
}

// Goods already queued get the count added: 2 queued and 3 more make one row with 5. The look-up
// and the write share a transaction, so callers needn't call isQueued() first except to ask the
// user.
void queueGoods(const QString& code, int qty)
{
    Transaction tx;
    if (isQueued(code))
        execSql(QStringLiteral("update jxc_tm set tm_sl=tm_sl+? where g_sn=?"), {qty, code});
    else
        execSql(QStringLiteral("insert into jxc_tm (g_sn,tm_sl) values (?,?)"), {code, qty});
    tx.commit();
}

// Replaces the count, where queueGoods() adds to it, and goes by the row's id rather than by the
// goods code.
void setQueueQuantity(qint64 id, int qty)
{
    Transaction tx;
    execSql(QStringLiteral("update jxc_tm set tm_sl=? where id=?"), {qty, id});
    tx.commit();
}

// Goes by goods code, so it removes whatever the queue holds for these goods.
void deleteQueued(const QString& code)
{
    Transaction tx;
    execSql(QStringLiteral("delete from jxc_tm where g_sn=?"), {code});
    tx.commit();
}

QStringList labelFieldNames()
{
    // The condition is never true, so no rows are read, but the result still carries the column
    // names. A column added to jxc_goods thus shows up in the designer with no change here.
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select * from jxc_goods where 1>2"));
    // tm_code isn't taken from jxc_goods; it comes first here as in buildLabelRows(), so the
    // designer offers the names the printed data will have.
    QStringList fields{QStringLiteral("tm_code")};
    for (int i = 0; i < q.record().count(); ++i)
        fields << q.record().fieldName(i);
    return fields;
}

// Expands the queue into one row per label: a count of 3 gives three equal rows in the table and
// three entries in jxc_txm. Goods whose code is in leaveOut get none, and neither do rows with a
// count of 0 or less. The rows keep the order in which the goods were queued.
report::ReportTable buildLabelRows(const QStringList& leaveOut)
{
    Transaction tx;
    // Each queue row joins its own goods by code, never by barcode: goods
    // sharing a barcode, or without one, print only their own labels.
    QSqlQuery q = runSql(mainDb(), QStringLiteral("select a.tm_sl,b.* from jxc_tm a,jxc_goods b "
                                                  "where a.g_sn=b.g_sn order by a.id"));
    const QSqlRecord rec = q.record();
    QStringList fields{QStringLiteral("tm_code")};
    // Starts at 1 because column 0 is the queue's count, which steers the copying and isn't a
    // label field.
    for (int i = 1; i < rec.count(); ++i)
        fields << rec.fieldName(i);
    const int barcode = rec.indexOf(QStringLiteral("g_sptm"));
    report::ReportTable table(fields);
    QStringList codes;
    // Read to the end before writing: a server connection runs one statement at a time.
    const int sn = rec.indexOf(QStringLiteral("g_sn"));
    while (q.next()) {
        const int n = leaveOut.contains(q.value(sn).toString()) ? 0 : int(textNum(q.value(0).toString()));
        QVector<QVariant> row;
        // The barcode is put in front as tm_code and comes again under its own name with the other
        // goods columns, so a template may use either.
        row << q.value(barcode);
        for (int i = 1; i < rec.count(); ++i)
            row << q.value(i);
        for (int k = 0; k < n; ++k) {
            table.addRow(row);
            codes << q.value(barcode).toString();
        }
    }
    // Drops the finished select, so the connection is free for the statements that follow.
    q = QSqlQuery();
    // jxc_txm holds the labels of the latest run alone: emptied here and filled again in the same
    // transaction, so a failure before the commit doesn't pass for a finished run.
    execSql(QStringLiteral("delete from jxc_txm"));
    QSqlQuery ins = prepareSql(QStringLiteral("insert into jxc_txm (tm_code) values (?)"));
    for (const QString& code : codes)
        execPrepared(ins, {code});
    tx.commit();
    return table;
}

// Finds the barcode object whose kind and size the codes are checked against. One whose text names
// tm_code or g_sptm wins, even if another barcode, say with a fixed text, stands before it;
// failing that the first barcode is taken, and null means the template has none. The pointer leads
// into t and must not outlive it.
const report::ReportObject* labelBarcode(const report::ReportTemplate& t)
{
    const report::ReportObject* first = nullptr;
    for (const report::ReportBand& b : t.bands)
        for (const report::ReportObject& o : b.objects) {
            if (o.kind != report::ObjectKind::Barcode) continue;
            if (o.text.contains(QStringLiteral("tm_code"), Qt::CaseInsensitive)
                || o.text.contains(QStringLiteral("g_sptm"), Qt::CaseInsensitive))
                return &o;
            if (!first) first = &o;
        }
    return first;
}

// Lists the queued goods whose barcode can't be drawn with this symbology at this size. It changes
// nothing in the queue; the caller decides what to do with the result.
QVector<RefusedLabel> refusedLabels(const QString& symbology, const QSizeF& sizeMm)
{
    QVector<RefusedLabel> out;
    // No symbology means the template has no barcode to judge by, so nothing is refused.
    if (symbology.isEmpty()) return out;
    const DataSet q = openQuerySelect(QStringLiteral("select a.g_sn,a.tm_sl,b.g_name,b.g_sptm from jxc_tm a,jxc_goods b "
                                                     "where a.g_sn=b.g_sn order by a.id"));
    for (int r = 0; r < q.rowCount(); ++r) {
        const QString code = q.textAt(r, QStringLiteral("g_sptm"));
        // Rows that print no label needn't be reported, and goods without a barcode have no code
        // to check.
        if (int(q.numberAt(r, QStringLiteral("tm_sl"))) <= 0 || code.isEmpty()) continue;
        const BarcodeCheck check = checkBarcode(symbology, code, sizeMm);
        if (!check.ok())
            out.push_back({q.textAt(r, QStringLiteral("g_sn")), q.textAt(r, QStringLiteral("g_name")), code, check});
    }
    return out;
}

// Puts goods code and name together as the label of each refused code, so the user can find the
// goods in the list. othersPrint tells the wording whether labels remain to be printed.
QString refusedLabelsMessage(const QVector<RefusedLabel>& refused, const QString& symbology, bool othersPrint)
{
    QVector<RefusedCode> codes;
    for (const RefusedLabel& l : refused)
        codes.push_back({l.sn + QLatin1Char(' ') + l.name, l.code, l.check});
    return refusedCodesMessage(symbology, codes, QStringLiteral("标签"), othersPrint);
}

// Gives the number of label rows handed to the preview, which says nothing about whether the user
// went on to print them. The template must be loaded first, since it supplies the symbology and
// size for the check, and the check must come before the rows are built, since its result is what
// they leave out.
int printLabels(QWidget* parent)
{
    report::Report r;
    r.loadFromFile(report::reportPath(kLabelTemplate));
    const report::ReportObject* barcode = labelBarcode(r.reportTemplate());
    // A template without a barcode object gives an empty symbology here, which refusedLabels()
    // answers with an empty list.
    const QString symbology = barcode ? barcode->symbology : QString();
    const QVector<RefusedLabel> refused = refusedLabels(symbology, barcode ? barcode->rect.size() : QSizeF());
    QStringList leaveOut;
    for (const RefusedLabel& l : refused)
        leaveOut << l.sn;
    const report::ReportTable rows = buildLabelRows(leaveOut);
    // Shown before the preview, so the user knows about the refused goods when looking at the
    // labels. It needs the finished rows to tell whether others still print.
    if (!refused.isEmpty())
        prompt().information(kCaptionSystem, refusedLabelsMessage(refused, symbology, rows.rowCount() > 0));
    // If the refusals left nothing, the message above has said all there is. An empty result
    // without refusals still goes on to the preview.
    if (rows.rowCount() == 0 && !refused.isEmpty())
        return 0;
    // The report gets the address of rows, so the table must stay alive until preview() returns.
    r.setDataSet(kLabelDataSet, &rows);
    r.preview(parent);
    return rows.rowCount();
}

// ---- 条码数量 ------------------------------------------------------------------

TF_Tmdy_Modi::TF_Tmdy_Modi(QWidget* parent) : ToolDialog(parent)
{
    setObjectName(QStringLiteral("F_Tmdy_Modi"));
    setWindowTitle(QStringLiteral("条码数量"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(22, 18, 22, 14);
    root->addWidget(new QLabel(QStringLiteral("请输入所选商品要打印条码的数量"), this));
    auto* r1 = new QHBoxLayout;
    r1->addWidget(new QLabel(QStringLiteral("商品编号："), this));
    lsn = new QLabel(this);
    lsn->setObjectName(QStringLiteral("lsn"));
    r1->addWidget(lsn, 1);
    root->addLayout(r1);
    auto* r2 = new QHBoxLayout;
    r2->addWidget(new QLabel(QStringLiteral("条码数量："), this));
    tsl = new QSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // Negative numbers can be entered on purpose: btnSaveClick() then explains the refusal, where
    // a range from 0 would silently block the minus sign.
    tsl->setRange(-9999, 9999);
    r2->addWidget(tsl, 1);
    root->addLayout(r2);
    btnSave = toolButton(this, QStringLiteral("保存(F5)"), "btnSave");
    btnExit = toolButton(this, QStringLiteral("退出(Esc)"), "btnExit");
    root->addLayout(toolButtonRow({btnSave, btnExit}));
    connect(btnSave, &QPushButton::clicked, this, guardedSlot([this] { btnSaveClick(); }));
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

// Must be called before the dialog is shown: it sets the id that btnSaveClick() writes to.
void TF_Tmdy_Modi::setRow(qint64 id, const QString& sn, int qty)
{
    m_id = id;
    lsn->setText(sn);
    tsl->setValue(qty);
}

void TF_Tmdy_Modi::btnSaveClick()
{
    // Zero passes. The goods then stay in the queue but print no label, as buildLabelRows() makes
    // as many copies as the count says.
    if (tsl->value() < 0) {
        prompt().information(kCaptionSystem, QStringLiteral("数量不能小于0！"));
        return;
    }
    setQueueQuantity(m_id, tsl->value());
    // Accepted is the sign for btn_ModiClick() to read the queue again; a refusal above leaves the
    // dialog open instead.
    accept();
}

// ---- 条码打印 ------------------------------------------------------------------

TF_Tmdy::TF_Tmdy(QWidget* parent) : ToolDialog(parent)
{
    onShow([this] { FormActivate(); });
    setObjectName(QStringLiteral("F_Tmdy"));
    setWindowTitle(QStringLiteral("条码打印"));
    resize(980, 620);
    auto* root = new QVBoxLayout(this);
    auto* tools = new QHBoxLayout;
    btn_Modi = toolButton(this, QStringLiteral("修改"), "btn_Modi", 80);
    btn_Dele = toolButton(this, QStringLiteral("删除"), "btn_Dele", 80);
    btn_Exit = toolButton(this, QStringLiteral("退出"), "btn_Exit", 80);
    btn_Prin = toolButton(this, QStringLiteral("打印"), "btn_Prin", 80);
    btn_Set = toolButton(this, QStringLiteral("条码设置"), "btn_Set", 96);
    for (QPushButton* b : {btn_Modi, btn_Dele, btn_Exit, btn_Prin, btn_Set})
        tools->addWidget(b);
    tools->addStretch();
    root->addLayout(tools);

    auto* entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("输入要添加商品的相关信息进行查找(F2)："), this));
    tgsn = new QLineEdit(this);
    tgsn->setObjectName(QStringLiteral("tgsn"));
    tgsn->setToolTip(QStringLiteral("回车键开始查询"));
    tgsn->setMinimumWidth(220);
    installKeyFilter(tgsn);
    entry->addWidget(tgsn);
    btnSele = toolButton(this, QStringLiteral("..."), "btnSele", 36);
    entry->addWidget(btnSele);
    entry->addWidget(new QLabel(QStringLiteral("打印数量(F3)："), this));
    tsl = new QSpinBox(this);
    tsl->setObjectName(QStringLiteral("tsl"));
    // Starts at 0, so unlike in the edit dialog no check for a negative count is needed when goods
    // are added.
    tsl->setRange(0, 999);
    entry->addWidget(tsl);
    btnAdd = toolButton(this, QStringLiteral("增加(F4)"), "btnAdd", 90);
    entry->addWidget(btnAdd);
    entry->addStretch();
    root->addLayout(entry);

    cxGrid1View = new Grid(this);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    m_tmModel = new DataSetModel(Q_Tm, this);
    m_tmModel->setCaptions({{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                            {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                            {QStringLiteral("g_sptm"), QStringLiteral("商品条码")},
                            {QStringLiteral("g_sj"), QStringLiteral("零售价")},
                            {QStringLiteral("tm_sl"), QStringLiteral("数量")}});
    root->addWidget(cxGrid1View, 1);

    pickerPanel = new QFrame(this);
    pickerPanel->setObjectName(QStringLiteral("pickerPanel"));
    pickerPanel->setFrameShape(QFrame::StyledPanel);
    auto* pl = new QVBoxLayout(pickerPanel);
    pl->addWidget(new QLabel(QStringLiteral("可以按住[CTRL]或[Shift]键,\n用鼠标点击列表中的商品实现多选"), pickerPanel));
    cxGrid2View = new Grid(pickerPanel);
    cxGrid2View->setObjectName(QStringLiteral("cxGrid2View"));
    // btnOKClick() queues all selected rows in one go, each with the count from tsl.
    cxGrid2View->setMultiSelect(true);
    m_goodsModel = new DataSetModel(Q_Goods8, this);
    m_goodsModel->setCaptions({{QStringLiteral("g_sn"), QStringLiteral("商品编号")},
                               {QStringLiteral("g_name"), QStringLiteral("商品名称")},
                               {QStringLiteral("g_sptm"), QStringLiteral("商品条码")},
                               {QStringLiteral("g_sj"), QStringLiteral("零售价")}});
    pl->addWidget(cxGrid2View, 1);
    auto* pb = new QHBoxLayout;
    pb->addStretch();
    btnOK = toolButton(pickerPanel, QStringLiteral("确定(F5)"), "btnOK");
    btnExit2 = toolButton(pickerPanel, QStringLiteral("退出(Esc)"), "btnExit2");
    pb->addWidget(btnOK);
    pb->addWidget(btnExit2);
    pl->addLayout(pb);
    // Part of the window, not a dialog of its own: typing in tgsn continues while it is open, and
    // showPicker() and hidePicker() only switch its visibility.
    pickerPanel->hide();
    root->addWidget(pickerPanel, 1);

    // The window watches these three from outside: typing in tgsn opens the picker, and focus in
    // the count box or the queue closes it, as eventFilter() does.
    tgsn->installEventFilter(this);
    tsl->installEventFilter(this);
    cxGrid1View->view()->installEventFilter(this);

    connect(btn_Modi, &QPushButton::clicked, this, guardedSlot([this] { btn_ModiClick(); }));
    connect(btn_Dele, &QPushButton::clicked, this, guardedSlot([this] { btn_DeleClick(); }));
    connect(btn_Exit, &QPushButton::clicked, this, &QDialog::reject);
    connect(btn_Prin, &QPushButton::clicked, this, guardedSlot([this] { btn_PrinClick(); }));
    connect(btn_Set, &QPushButton::clicked, this, guardedSlot([this] { btn_SetClick(); }));
    connect(btnSele, &QPushButton::clicked, this, guardedSlot([this] { btnSeleClick(); }));
    connect(btnAdd, &QPushButton::clicked, this, guardedSlot([this] { btnAddClick(); }));
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnExit2, &QPushButton::clicked, this, [this] { hidePicker(); });
    // A double click only picks: it puts the code into tgsn and moves on to the count, and the
    // goods are queued when the user adds them. The picker's own button queues the selection at
    // once.
    connect(cxGrid2View, &Grid::rowDoubleClicked, this, [this](int row) {
        tgsn->setText(Q_Goods8.textAt(row, QStringLiteral("g_sn")));
        hidePicker();
        tsl->setFocus();
    });
    connect(cxGrid1View, &Grid::rowDoubleClicked, this, guardedSlot([this](int) { btn_ModiClick(); }));
}

// The grids are deleted by hand so that they go first, while the models and rows they show still
// exist. Left to the window as child widgets, they would be destroyed after its members.
TF_Tmdy::~TF_Tmdy()
{
    delete cxGrid1View;
    delete cxGrid2View;
    cxGrid1View = cxGrid2View = nullptr;
}

// Runs when the window is shown: resets the count to 1, reads queue and goods, and leaves the
// focus in the search field.
void TF_Tmdy::FormActivate()
{
    setFormFont(this);
    tsl->setValue(1);
    openQueue();
    // The picker offers goods that have a barcode and g_jy=0, without the entry 00000000. g_jm is
    // read although its column is hidden, because the filter searches it too.
    Q_Goods8.open(QStringLiteral("select g_sn,g_name,g_jm,g_sptm,g_sj from jxc_goods where g_sn<>'00000000' "
                                 "and g_jy=0 and g_sptm<>'' order by g_sn"));
    cxGrid2View->setModel(m_goodsModel);
    cxGrid2View->hideColumns({QStringLiteral("g_jm")});
    cxGrid2View->setColumnMask(QStringLiteral("g_sj"), QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid2View->setFilterFields({QStringLiteral("g_name"), QStringLiteral("g_jm"), QStringLiteral("g_sn"),
                                  QStringLiteral("g_sptm")});
    cxGrid2View->setFooterVisible(true);
    cxGrid2View->setFooterText(QStringLiteral("g_sn"), QStringLiteral("商品合计:"));
    cxGrid2View->setFooterCount(QStringLiteral("g_name"));
    cxGrid2View->fitColumns();
    tgsn->setFocus();
}

// Reads the queue anew and sets the grid up again. Called after each change, since Q_Tm holds the
// rows as they were when it was opened. Ordering by id keeps a row in its place when just its
// count changes.
void TF_Tmdy::openQueue()
{
    Q_Tm.open(QStringLiteral("select a.id,a.g_sn,b.g_name,b.g_sptm,b.g_sj,a.tm_sl from jxc_tm a,jxc_goods b "
                             "where a.g_sn=b.g_sn order by a.id"));
    cxGrid1View->setModel(m_tmModel);
    cxGrid1View->hideColumns({QStringLiteral("id")});
    cxGrid1View->setColumnMask(QStringLiteral("g_sj"), QStringLiteral("￥,0.00;-￥,0.00"));
    cxGrid1View->setColumnMask(QStringLiteral("tm_sl"), QStringLiteral("0"));
    cxGrid1View->setFooterVisible(true);
    cxGrid1View->setFooterCount(QStringLiteral("g_sn"), QStringLiteral("商品合计："));
    cxGrid1View->setFooterSum(QStringLiteral("tm_sl"), QStringLiteral("0"));
    cxGrid1View->fitColumns();
}

void TF_Tmdy::showPicker()
{
    pickerPanel->show();
    // Filters what FormActivate() has loaded, without a new query, so it can follow each
    // keystroke. Text with blanks around it finds the same goods as without.
    cxGrid2View->setFilterText(tgsn->text().trimmed());
}

void TF_Tmdy::hidePicker() { pickerPanel->hide(); }

void TF_Tmdy::btnSeleClick()
{
    if (tgsn->text().trimmed().isEmpty())
        showPicker();
}

// Queues the goods whose code stands in tgsn. The text must be an existing goods code here; names
// and barcodes serve only to find goods in the picker.
void TF_Tmdy::btnAddClick()
{
    hidePicker();
    // Cleaned before the empty test, so that text of which nothing remains is reported as missing
    // input.
    const QString code = getSafeStr(tgsn->text().trimmed());
    if (code.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("请输入商品编号！"));
        return;
    }
    if (!goodsExists(code)) {
        prompt().information(kCaptionSystem, QStringLiteral("系统中没有所查询的商品，请核对后输入！"));
        return;
    }
    // The question comes up only for goods already queued; declining leaves both the queue and the
    // typed code as they were.
    if (isQueued(code)
        && !prompt().question(kCaptionRemind, QStringLiteral("商品编号已经存在，是否累加条码数量？")))
        return;
    queueGoods(code, tsl->value());
    openQueue();
    showQueued(code);
    tgsn->clear();
    tgsn->setFocus();
}

// Queues the picker's selection. It doesn't ask about goods already queued: queueGoods() adds the
// count to them.
void TF_Tmdy::btnOKClick()
{
    if (cxGrid2View->rowCount() == 0)
        return;
    QString last;
    // Each goods is written in a transaction of its own, and the last one becomes the current row
    // afterwards.
    for (int row : cxGrid2View->selectedRows()) {
        last = Q_Goods8.textAt(row, QStringLiteral("g_sn"));
        queueGoods(last, tsl->value());
    }
    hidePicker();
    openQueue();
    // With nothing selected, last is still empty; no queue row matches it and the current row
    // isn't moved.
    showQueued(last);
    tgsn->clear();
    tgsn->setFocus();
}

// The goods just queued is the current row, so 修改 and 删除 act on it at once.
void TF_Tmdy::showQueued(const QString& code)
{
    // Letter case is ignored because a typed code may be written differently from the one already
    // in the queue. Without a match the current row stays as it is.
    for (int row = 0; row < Q_Tm.rowCount(); ++row)
        if (Q_Tm.textAt(row, QStringLiteral("g_sn")).compare(code, Qt::CaseInsensitive) == 0) {
            cxGrid1View->setCurrentRow(row);
            return;
        }
}

void TF_Tmdy::btn_ModiClick()
{
    const int row = cxGrid1View->currentRow();
    // No current row or an empty queue means there is nothing to edit, so the method ends without
    // a message.
    if (row < 0 || Q_Tm.rowCount() == 0)
        return;
    TF_Tmdy_Modi dlg(this);
    // The id goes along because the save addresses the queue row by it; code and count are for
    // display and as the starting value.
    dlg.setRow(Q_Tm.textAt(row, QStringLiteral("id")).toLongLong(), Q_Tm.textAt(row, QStringLiteral("g_sn")),
               int(Q_Tm.numberAt(row, QStringLiteral("tm_sl"))));
    if (runModal(dlg) == QDialog::Accepted) {
        openQueue();
        // Reopening the queue loses the place in the list. The same row number still fits, as the
        // edit changes no id and the rows are sorted by id.
        cxGrid1View->setCurrentRow(row);
    }
}

void TF_Tmdy::btn_DeleClick()
{
    const int row = cxGrid1View->currentRow();
    if (row < 0 || Q_Tm.rowCount() == 0)
        return;
    if (!prompt().question(kCaptionRemind, QStringLiteral("您确定要删除选中的商品条码吗？")))
        return;
    deleteQueued(Q_Tm.textAt(row, QStringLiteral("g_sn")));
    openQueue();
    tgsn->clear();
    tgsn->setFocus();
}

void TF_Tmdy::btn_PrinClick()
{
    // Q_Tm holds only queue rows that have their goods, so an empty list means no label could come
    // out.
    if (Q_Tm.rowCount() == 0)
        return;
    // Errors in loading or running the template are shown with the report's own message here;
    // other errors go on to the guarded slot.
    try {
        printLabels(this);
    } catch (const report::ReportError& e) {
        showError(ErrorBox::Error, e.message(), &e);
    }
}

void TF_Tmdy::btn_SetClick()
{
    // Opens the same file that printLabels() loads, so a layout saved here takes effect with the
    // next print. The data set name must match too, or the fields chosen here wouldn't be found
    // there.
    report::TF_ReportDesigner designer(report::reportPath(kLabelTemplate), this);
    designer.setFieldNames(kLabelDataSet, labelFieldNames());
    runModal(designer);
}

bool TF_Tmdy::eventFilter(QObject* o, QEvent* e)
{
    // Opens the picker on the release, when the typed character is already in the field and can be
    // used as the filter.
    if (o == tgsn && e->type() == QEvent::KeyRelease) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // These keys do their work on the press, and their release must not undo it. After F4,
        // btnAddClick() has closed the picker and put the focus in tgsn, so the release arrives
        // here and would open it again; Escape would likewise reopen what it has just closed.
        if (k->key() != Qt::Key_F2 && k->key() != Qt::Key_F3 && k->key() != Qt::Key_F4 && k->key() != Qt::Key_Escape
            && k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            showPicker();
    }
    // Moving on to the count or into the queue means the search is over.
    if ((o == tsl || o == cxGrid1View->view()) && e->type() == QEvent::FocusIn)
        hidePicker();
    // The events are only observed: they go on to the base class, so the widgets still get their
    // keys and focus.
    return ToolDialog::eventFilter(o, e);
}

void TF_Tmdy::keyPressEvent(QKeyEvent* e)
{
    // While the picker is open, F5 and Escape belong to it. The first Escape thus closes the
    // picker and a second one the window; other keys fall through to the switch below.
    if (pickerPanel->isVisible()) {
        if (e->key() == Qt::Key_F5) {
            guarded([this] { btnOKClick(); });
            return;
        }
        if (e->key() == Qt::Key_Escape) {
            hidePicker();
            return;
        }
    }
    switch (e->key()) {
    case Qt::Key_F4:
        guarded([this] { btnAddClick(); });
        return;
    case Qt::Key_F3:
        // Back to one label and selected, so a number typed next replaces the 1 instead of being
        // added to it.
        tsl->setValue(1);
        tsl->setFocus();
        tsl->selectAll();
        return;
    case Qt::Key_F2:
        tgsn->clear();
        tgsn->setFocus();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter opens the picker only from the search field; with the focus elsewhere it is left
        // to the base class.
        if (focusWidget() == tgsn) {
            showPicker();
            return;
        }
        break;
    default:
        break;
    }
    ToolDialog::keyPressEvent(e);
}

} // namespace velko
