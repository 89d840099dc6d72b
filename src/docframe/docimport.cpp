/*
 * Builds and runs a two-page dialog that turns a workbook into document lines. Opening a file has
 * m_import read it for the context of the current entry, the next page shows the result through
 * m_preview, and the import button hands the entry to m_import and closes the dialog. m_import and
 * m_preview are the shared state: showing the dialog, stepping back and leaving it clear both.
 * Entry and refresh come from the callbacks when these are set, otherwise from the document window
 * found among the parents.
 */
#include "docframe/docimport.h"

#include "core/apperror.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/params.h"
#include "docframe/docui.h"
#include "docframe/docentry.h"
#include "docframe/dochost.h"
#include "platform/appdir.h"
#include "platform/grid.h"
#include "platform/filedialog.h"
#include "platform/modal.h"
#include "platform/prompt.h"
#include "platform/shellopen.h"

#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velko::doc {

namespace {

// The symbols of the status column and the legend.
const QString kStatusSymbols[3] = {QStringLiteral("✔"), QStringLiteral("！"), QStringLiteral("✘")};

QWidget* legend(QWidget* parent)
{
    auto* w = new QWidget(parent);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    // Texts and colours run parallel to kStatusSymbols: index 0 is a correct row, 1 a doubtful but
    // importable one, 2 a refused one. Keep the three arrays and the grid's cell styler in the
    // same order.
    const QString texts[3] = {QStringLiteral("表示数据正确"), QStringLiteral("表示数据存在问题，但可导入"),
                              QStringLiteral("表示不可导入")};
    const char* colours[3] = {"green", "#c08000", "red"};
    for (int i = 0; i < 3; ++i) {
        auto* s = new QLabel(kStatusSymbols[i], w);
        s->setStyleSheet(QStringLiteral("color:%1;font-weight:bold;").arg(QLatin1String(colours[i])));
        h->addWidget(s);
        h->addWidget(new QLabel(texts[i], w));
        h->addSpacing(12);
    }
    h->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), w));
    h->addStretch();
    return w;
}

} // namespace

// The host can be looked up in the initializer list because the QDialog base, and with it the
// parent, is set first. It is null when no parent is a DocHost. The kind is held by reference and
// must outlive the dialog.
DocImportDialog::DocImportDialog(const DocKind& kind, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_import(kind), m_host(hostOf<DocHost>(this))
{
    setWindowTitle(kind.lineImport.caption);
    setFormFont(this);
    resize(760, 460);
    auto* v = new QVBoxLayout(this);
    steps = new QStackedWidget(this);
    v->addWidget(steps);

    auto* one = new QWidget;
    auto* ov = new QVBoxLayout(one);
    auto* title = new QLabel(QStringLiteral("第一步：准备导入数据"), one);
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 2);
    title->setFont(tf);
    ov->addWidget(title);
    ov->addWidget(new QLabel(QStringLiteral("操作说明："), one));
    auto* l1 = new QHBoxLayout;
    l1->addWidget(new QLabel(QStringLiteral("1、编辑处理您要导入的Excel文件。格式必须和"), one));
    urlExcel = new QLabel(QStringLiteral("<a href=\"#\" style=\"color:blue\">软件提供的Excel模板</a>"), one);
    urlExcel->setObjectName(QStringLiteral("urlExcel"));
    l1->addWidget(urlExcel);
    l1->addWidget(new QLabel(QStringLiteral("中的数据格式一致。"), one));
    l1->addStretch();
    ov->addLayout(l1);
    ov->addWidget(new QLabel(QStringLiteral("    否则，会导致导入操作失败。"), one));
    // These notes sit in a widget of their own so that replaceNotes can swap them as one piece.
    m_notes = new QWidget(one);
    auto* nv = new QVBoxLayout(m_notes);
    nv->setContentsMargins(0, 0, 0, 0);
    nv->addWidget(new QLabel(QStringLiteral("2、点击“打开文件”按钮，选择要导入的Excel文件。"), m_notes));
    nv->addWidget(new QLabel(QStringLiteral("3、点击“下一步”，检查每一行数据的导入状态。"), m_notes));
    nv->addWidget(new QLabel(QStringLiteral("4、点击“导入”，可导入的数据进入当前单据。"), m_notes));
    ov->addWidget(m_notes);
    // Both pages show this note, so the page and its layout are passed in; kinds without
    // newGoodsNote get nothing.
    auto note = [&kind](QWidget* p, QVBoxLayout* l) {
        if (!kind.lineImport.newGoodsNote)
            return;
        auto* n = new QLabel(QStringLiteral("新的商品需要在系统设置--商品管理先导入\n商品基础资料，然后再做采购进货业务。"), p);
        n->setStyleSheet(QStringLiteral("color:red;"));
        l->addWidget(n);
    };
    note(one, ov);
    ov->addStretch();
    auto* b1 = new QHBoxLayout;
    b1->addStretch();
    btnOpen = docButton(one, "btnOpen", QStringLiteral("打开文件(F2)"));
    btnNext3 = docButton(one, "btnNext3", QStringLiteral("下一步(&N)"));
    btnExit3 = docButton(one, "btnExit3", QStringLiteral("取消(Esc)"));
    for (QPushButton* b : {btnOpen, btnNext3, btnExit3})
        b1->addWidget(b);
    ov->addLayout(b1);
    steps->addWidget(one);

    auto* two = new QWidget;
    auto* tv = new QVBoxLayout(two);
    auto* t2 = new QLabel(QStringLiteral("选择要导入的 商品"), two);
    t2->setFont(tf);
    tv->addWidget(t2);
    tv->addWidget(legend(two));
    m_model = new DataSetModel(m_preview, this);
    cxGrid1View = new Grid(two);
    cxGrid1View->setObjectName(QStringLiteral("cxGrid1View"));
    cxGrid1View->setModel(m_model);
    cxGrid1View->setRowNumbersVisible(true);
    // Only the symbol column is coloured, by the number in ztv and not by the symbol itself. The
    // number is clamped to 0..2, so a 5 would show red like a 2. An empty QVariant leaves the
    // cell's look to the grid.
    cxGrid1View->setCellStyler([this](int row, const QString& field, int role) -> QVariant {
        if (field.compare(QLatin1String("zt"), Qt::CaseInsensitive) != 0 || row < 0 || row >= m_preview.rowCount())
            return {};
        const int st = qBound(0, int(m_preview.numberAt(row, QStringLiteral("ztv"))), 2);
        if (role == Qt::ForegroundRole)
            return QColor(st == 0 ? Qt::darkGreen : st == 1 ? QColor(0xc0, 0x80, 0) : QColor(Qt::red));
        return {};
    });
    tv->addWidget(cxGrid1View, 1);
    note(two, tv);
    auto* b2 = new QHBoxLayout;
    b2->addStretch();
    btnPrev4 = docButton(two, "btnPrev4", QStringLiteral("上一步(&P)"));
    btnImport = docButton(two, "btnImport", QStringLiteral("导入(F5)"));
    btnExit4 = docButton(two, "btnExit4", QStringLiteral("取消(Esc)"));
    for (QPushButton* b : {btnPrev4, btnImport, btnExit4})
        b2->addWidget(b);
    tv->addLayout(b2);
    steps->addWidget(two);

    connect(btnOpen, &QPushButton::clicked, this, guardedSlot([this] { btnOpenClick(); }));
    connect(btnNext3, &QPushButton::clicked, this, guardedSlot([this] { btnNext3Click(); }));
    connect(btnPrev4, &QPushButton::clicked, this, guardedSlot([this] { btnPrev4Click(); }));
    connect(btnImport, &QPushButton::clicked, this, guardedSlot([this] { btnImportClick(); }));
    connect(btnExit3, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnExit4, &QPushButton::clicked, this, &QDialog::reject);
    connect(urlExcel, &QLabel::linkActivated, this, guardedSlot([this] {
                const QString path = importTemplatePath(m_kind.lineImport);
                // The order matters: the template is ensured first, and opening it is tried only
                // when that succeeded. Either failure ends in the same message.
                if (!ensureImportTemplate(m_kind.lineImport) || !shellOpen(path))
                    prompt().information(kCaptionSystem,
                                         QStringLiteral("不能打开模板文件：") + QDir::toNativeSeparators(path));
            }));
}

void DocImportDialog::replaceNotes(QWidget* notes)
{
    auto* box = m_notes->parentWidget()->layout();
    // replaceWidget hands back the old layout item, which the caller must delete, but leaves the
    // old widget alive; hence the separate delete of m_notes. Storing the new widget keeps a later
    // call working.
    delete box->replaceWidget(m_notes, notes);
    delete m_notes;
    m_notes = notes;
}

DocImportDialog::~DocImportDialog()
{
    // The grid's styler reads m_preview, and child widgets are otherwise deleted only by the base
    // destructor, after the members are gone. The grid therefore goes first, while the data set
    // still exists.
    delete cxGrid1View;
    cxGrid1View = nullptr;
}

void DocImportDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as restoring a minimised window.
    // Starting over then would drop a sheet already read.
    if (!e->spontaneous())
        guarded([this] { FormActivate(); });
}

void DocImportDialog::FormActivate()
{
    m_preview.close();
    m_import.reset();
    steps->setCurrentIndex(0);
    btnNext3->setEnabled(false);
}

void DocImportDialog::btnOpenClick(const QString& chosen)
{
    m_import.reset();
    QString path = chosen;
    if (path.isEmpty()) {
        QFileDialog dlg(this);
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setNameFilters({QStringLiteral("(*.xlsx)"), QStringLiteral("(*.xls)")});
        path = runFileDialog(dlg, FileKind::ImportSheet);
        if (path.isEmpty())
            return;
    }
    // The context stays blank when there is no entry. Otherwise entry() has brought the header up
    // to date, so date, warehouse and party are the current ones.
    ImportContext ctx;
    if (DocEntry* e = entry())
        ctx = {e->djh(), e->header.date, e->header.ckSn, e->header.partySn};
    QString error;
    if (!m_import.read(path, ctx, &error)) {
        prompt().information(kCaptionSystem, error);
        return;
    }
    btnNext3->setEnabled(true);
}

void DocImportDialog::btnNext3Click()
{
    steps->setCurrentIndex(1);
    m_import.openPreview(m_preview);
    // Every column is hidden first, then the listed ones are shown and moved into list order: zt
    // goes to position 0, g_sn to 1, and so on to ts_note at 7.
    for (const QString& f : cxGrid1View->fields())
        cxGrid1View->setColumnVisible(f, false);
    const QList<QPair<QString, QString>> cols = {{"zt", " "} /* the status symbol: no caption */, {"g_sn", "商品编号"},   {"g_name", "商品名称"},
                                                 {"dw_name", "单位"}, {"gg_name", "规格型号"}, {"ts_dj", "单价"},
                                                 {"ts_sl", "数量"},   {"ts_note", "提示信息"}};
    int i = 0;
    for (const auto& [f, c] : cols) {
        cxGrid1View->setColumnVisible(f, true);
        cxGrid1View->setCaption(f, c);
        cxGrid1View->moveColumn(f, i++);
    }
    setJeColumn(cxGrid1View, QStringLiteral("ts_dj"));
    setSlColumn(cxGrid1View, QStringLiteral("ts_sl"));
    cxGrid1View->fitColumns();
}

void DocImportDialog::btnPrev4Click() { FormActivate(); }

void DocImportDialog::btnImportClick()
{
    DocEntry* e = entry();
    if (!e)
        return;
    // With nothing read the dialog stays open after the message, so the operator can step back and
    // choose a file.
    if (m_import.total() == 0) {
        prompt().information(kCaptionSystem, kImportNoData);
        return;
    }
    const QString msg = m_import.import(*e);
    m_preview.close();
    prompt().information(kCaptionSystem, msg);
    refresh();
    accept();
}

DocEntry* DocImportDialog::entry() const
{
    // The callback wins over the host window and may itself return null. On the host path the
    // header controls are read into the entry on each call, so callers get what is on screen now.
    if (m_entrySource)
        return m_entrySource();
    DocHost* w = target();
    if (!w)
        return nullptr;
    w->readHeader();
    return &w->servedEntry();
}

void DocImportDialog::refresh() const
{
    if (m_refresh) {
        m_refresh();
        return;
    }
    if (DocHost* w = target()) {
        w->openGridViewData();
        w->updateBottomJe();
    }
}

DocHost* DocImportDialog::target() const
{
    // The window that opened the dialog, when it enters the kind the lines go to.
    return m_host && m_host->kind().tag == m_kind.tag ? m_host : nullptr;
}

void DocImportDialog::keyPressEvent(QKeyEvent* e)
{
    // F2 and F5 act only on their own page and are swallowed on the other, so F5 on the first page
    // imports nothing.
    guarded([&] {
        switch (e->key()) {
        case Qt::Key_F2:
            if (steps->currentIndex() == 0)
                btnOpenClick();
            return;
        case Qt::Key_F5:
            if (steps->currentIndex() == 1)
                btnImportClick();
            return;
        case Qt::Key_Escape: reject(); return;
        default: QDialog::keyPressEvent(e);
        }
    });
}

// Accept and reject both end here in Qt, so the import, the cancel buttons and Esc share this
// cleanup. After an import the preview is closed a second time.
void DocImportDialog::done(int r)
{
    // Leaving by any way empties the staging rows.
    guarded([this] {
        m_preview.close();
        m_import.reset();
    });
    QDialog::done(r);
}

} // namespace velko::doc
