/*
 * Shows the position-based importers as a two-page dialog: instructions with the template first,
 * then the result list. Checking and writing are left to m_work; the window picks the file, passes
 * on the price column or product, and binds the result to the grid. Prices and shelves finish in
 * btnOpenClick, while the other kinds read there and wait for btnImportClick. m_running guards the
 * reading, during which the dialog neither closes nor starts again.
 */
#include "imports/stagedwindow.h"

#include "core/apperror.h"
#include "core/globals.h"
#include "imports/importwidgets.h"
#include "imports/statusmodel.h"
#include "platform/grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velko {

namespace {

struct KindText {
    const char* object;
    const char* title;
    QString tpl;
    const char* note;
};

// The object names equal the keys in register.cpp, so a renamed window has to change in both
// places. A value outside the enumeration gives empty texts.
KindText kindText(StagedKind k)
{
    switch (k) {
    case StagedKind::Price:
        return {"TF_Spxxgl_ImportDj", "商品单价信息导入", kTplPrice, "必须是已经存在的商品才可以导入单价信息。"};
    case StagedKind::Shelf:
        return {"TF_Spxxgl_ImportKw", "商品库位信息导入", kTplShelf, "必须是已经存在的商品才可以导入库位信息。"};
    case StagedKind::AuxUnit:
        return {"TF_Spxxgl_ImportFzdw", "商品辅助单位数据导入", kTplAuxUnit, "必须是已经存在的商品才可以导入辅助单位。"};
    case StagedKind::Bom:
        return {"TF_Cppl_Import", "产品配料导入", kTplBom, "Excel表格的列依次为：配料编号、配料名称、配料数量、配料仓库、备注。"};
    case StagedKind::Boms:
        return {"TF_Cppl_Import2", "产品配料导入", kTplBoms,
                "Excel表格的列依次为：产品编号、产品名称、配料编号、配料名称、配料数量、配料仓库、备注。"};
    }
    return {};
}

QPushButton* wideButton(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setMinimumWidth(110);
    return b;
}

} // namespace

// Builds both pages for any kind, but creates comPrice only for prices. It stays null otherwise,
// which is why the other methods test it before use.
TF_StagedImport::TF_StagedImport(StagedKind kind, QWidget* parent) : QDialog(parent), m_kind(kind), m_work(kind)
{
    const KindText t = kindText(kind);
    setObjectName(QLatin1String(t.object));
    setWindowTitle(QString::fromUtf8(t.title));
    resize(860, 560);
    auto* lay = new QVBoxLayout(this);
    pages = new QStackedWidget(this);
    lay->addWidget(pages, 1);

    auto* p1 = new QWidget(this);
    auto* v1 = new QVBoxLayout(p1);
    auto* title1 = new QLabel(QStringLiteral("第一步：准备导入数据"), p1);
    title1->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px; color:#1d4f91"));
    v1->addWidget(title1);
    auto* text = new QLabel(QStringLiteral("1、请按照软件提供的Excel模板整理数据，Excel表格的第一行为标题信息；\n\n2、") +
                                QString::fromUtf8(t.note) +
                                QStringLiteral("\n\n3、打开Excel文件后，每一行的检查结果显示在“提示信息”列中。"),
                            p1);
    text->setWordWrap(true);
    v1->addWidget(text);
    v1->addWidget(templateLink(t.tpl, p1));
    v1->addStretch();
    pages->addWidget(p1);

    auto* p2 = new QWidget(this);
    auto* v2 = new QVBoxLayout(p2);
    auto* title2 = new QLabel(kind == StagedKind::Bom || kind == StagedKind::Boms ? QStringLiteral("选择要导入的配料")
                              : kind == StagedKind::AuxUnit                      ? QStringLiteral("选择要导入的商品")
                                                                                 : QStringLiteral("导入结果"),
                              p2);
    title2->setStyleSheet(title1->styleSheet());
    v2->addWidget(title2);
    if (kind == StagedKind::Price) {
        auto* h = new QHBoxLayout;
        h->addWidget(new QLabel(QStringLiteral("选择导入的单价："), p2));
        comPrice = new QComboBox(p2);
        comPrice->setObjectName(QStringLiteral("comPrice"));
        comPrice->setMinimumWidth(160);
        h->addWidget(comPrice);
        h->addStretch();
        v2->addLayout(h);
    }
    auto* legend = new QHBoxLayout;
    const std::pair<ImportMark, const char*> marks[] = {{ImportMark::Ok, "表示数据正确"},
                                                        {ImportMark::Warning, "表示数据存在问题，但可导入"},
                                                        {ImportMark::Refused, "表示不可导入"}};
    for (const auto& [m, txt] : marks) {
        auto* icon = new QLabel(p2);
        icon->setPixmap(importMarkIcon(m).pixmap(14, 14));
        legend->addWidget(icon);
        legend->addWidget(new QLabel(QString::fromUtf8(txt), p2));
        legend->addSpacing(16);
    }
    legend->addWidget(new QLabel(QStringLiteral("“提示信息”列有详细说明"), p2));
    legend->addStretch();
    v2->addLayout(legend);
    grid = new Grid(p2);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setRowNumbersVisible(true);
    v2->addWidget(grid, 1);
    progress = new QProgressBar(p2);
    progress->setObjectName(QStringLiteral("progress"));
    progress->setVisible(false);
    v2->addWidget(progress);
    pages->addWidget(p2);

    auto* h = new QHBoxLayout;
    h->addStretch();
    const bool atOnce = m_work.writesAtOnce();
    btnOpen = wideButton("btnOpen", atOnce ? QStringLiteral("打开并导入(F5)") : QStringLiteral("打开文件(F2)"), this);
    btnPrev = wideButton("btnPrev", QStringLiteral("上一步(&P)"), this);
    btnNext = wideButton("btnNext", QStringLiteral("下一步(&N)"), this);
    btnImport = wideButton("btnImport", QStringLiteral("导入(F5)"), this);
    auto* cancel = wideButton("btnCancel", QStringLiteral("取消(Esc)"), this);
    for (QPushButton* b : {btnOpen, btnPrev, btnNext, btnImport, cancel})
        h->addWidget(b);
    // Kinds that write while reading have nothing left to import, so their open button takes over
    // the F5 caption.
    btnImport->setVisible(!atOnce);
    lay->addLayout(h);
    connect(btnOpen, &QPushButton::clicked, this, guardedSlot([this] { btnOpenClick(); }));
    // Going back drops the counts of a staging kind, so the import is refused until a file is read
    // again, and Next is locked to match. Prices and shelves have already written their rows and
    // keep the list reachable.
    connect(btnPrev, &QPushButton::clicked, this, guardedSlot([this] {
        pages->setCurrentIndex(0);
        if (!m_work.writesAtOnce()) {
            m_work.reset();
            btnNext->setEnabled(false);
        }
    }));
    connect(btnNext, &QPushButton::clicked, this, guardedSlot([this] { showRows(); }));
    connect(btnImport, &QPushButton::clicked, this, guardedSlot([this] { btnImportClick(); }));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The grid is a child widget and is deleted by the base class only after the members, m_model
// among them, are gone. Detaching here keeps it from holding a destroyed model.
TF_StagedImport::~TF_StagedImport() { grid->setModel(nullptr); }

// Runs the start-up work at show time, so a dialog that is shown again begins at the first page.
void TF_StagedImport::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    guarded([this] { FormActivate(); });
}

// Puts the dialog back to its start: first page, counts at zero, price choices read afresh so that
// they follow the current parameters.
void TF_StagedImport::FormActivate()
{
    pages->setCurrentIndex(0);
    m_work.reset();
    // Prices and shelves may go to the second page before any file is read, since the price to
    // import is chosen there. The staging kinds have no rows to show until a sheet is read.
    btnNext->setEnabled(m_work.writesAtOnce());
    if (comPrice) {
        comPrice->clear();
        for (const auto& [caption, column] : StagedImport::priceChoices())
            comPrice->addItem(caption, column);
        comPrice->setCurrentIndex(0);
    }
}

// F5 means the step that writes: opening for prices and shelves, importing for the rest. F2 opens
// a file only for the staging kinds. Plain N and P work beside the Alt shortcuts of the captions
// and are consumed even when Next is disabled.
void TF_StagedImport::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        guarded([this] { m_work.writesAtOnce() ? btnOpenClick() : btnImportClick(); });
        return;
    }
    if (e->key() == Qt::Key_F2 && !m_work.writesAtOnce()) {
        guarded([this] { btnOpenClick(); });
        return;
    }
    if (e->modifiers() == Qt::NoModifier && (e->key() == Qt::Key_N || e->key() == Qt::Key_P)) {
        if (e->key() == Qt::Key_N && btnNext->isEnabled())
            btnNext->click();
        else if (e->key() == Qt::Key_P)
            btnPrev->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// Esc, the cancel button and the window's close button all end up here in a QDialog, so this one
// test keeps the dialog open while readFile is still using m_work and the progress bar.
void TF_StagedImport::reject()
{
    if (m_running)
        return;
    QDialog::reject();
}

// Builds the model once over m_work's result and attaches it once; later calls return early, so
// captions and hidden columns are set a single time. The caption list covers the fields of all
// kinds, and those shared between kinds are named by their role, such as ts_note, which is a name,
// a shelf or a message.
void TF_StagedImport::bindGrid()
{
    if (!m_model) {
        // The keys are the flags written by StagedImport: 0 correct, 1 warning, 2 refused.
        m_model = std::make_unique<StatusModel>(m_work.result(), m_work.statusField(),
                                                QHash<int, ImportMark>{{0, ImportMark::Ok},
                                                                       {1, ImportMark::Warning},
                                                                       {2, ImportMark::Refused}});
    }
    if (grid->model() == m_model.get())
        return;
    grid->setModel(m_model.get());
    grid->hideColumns({QStringLiteral("id")});
    grid->setCaption(m_work.statusField(), QStringLiteral(" "));
    const QList<QPair<QString, QString>> caps{
        {QStringLiteral("g_sn"), m_kind == StagedKind::Bom || m_kind == StagedKind::Boms ? QStringLiteral("配料编号")
                                                                                         : QStringLiteral("商品编号")},
        {QStringLiteral("g_name"), m_kind == StagedKind::Bom || m_kind == StagedKind::Boms ? QStringLiteral("配料名称")
                                                                                           : QStringLiteral("商品名称")},
        {QStringLiteral("ts_note"), m_kind == StagedKind::Price   ? QStringLiteral("Excel中的商品名称")
                                    : m_kind == StagedKind::Shelf ? QStringLiteral("库位")
                                                                  : QStringLiteral("提示信息")},
        {QStringLiteral("ts_dj"), QStringLiteral("单价")},
        {QStringLiteral("t_zp"), QStringLiteral("提示信息")},
        {QStringLiteral("dw_name"), m_kind == StagedKind::Boms ? QStringLiteral("产品编号") : QStringLiteral("单位")},
        {QStringLiteral("gname"), QStringLiteral("产品名称")},
        {QStringLiteral("ts_sl"), m_kind == StagedKind::AuxUnit ? QStringLiteral("转换系数") : QStringLiteral("配料数量")},
        {QStringLiteral("g_sptm"), QStringLiteral("条码")},
        {QStringLiteral("t_ddh"), QStringLiteral("配料仓库")},
        {QStringLiteral("gg_name"), QStringLiteral("规格型号")},
        {QStringLiteral("color_name"), QStringLiteral("颜色")}};
    for (const auto& [f, c] : caps)
        grid->setCaption(f, c);
    // A shelf pass stores null in ts_dj for every row, so the column would stay blank.
    if (m_kind == StagedKind::Shelf)
        grid->hideColumns({QStringLiteral("id"), QStringLiteral("ts_dj")});
}

// The staging kinds query again, as their rows are still in the tables. For prices and shelves the
// tables are emptied at the end of the pass, so reloading an open result would wipe the list; they
// load only when nothing is open yet.
void TF_StagedImport::showRows()
{
    pages->setCurrentIndex(1);
    if (!m_work.writesAtOnce() || !m_work.result().isOpen())
        m_work.loadResult();
    bindGrid();
}

// Picks a file, unless one is passed in, and reads it. A cancelled choice ends before any state
// changes.
void TF_StagedImport::btnOpenClick(const QString& file)
{
    if (m_running)
        return;
    const QString path = file.isEmpty() ? chooseWorkbook(this) : file;
    if (path.isEmpty())
        return;
    // Has to precede readFile, which builds the update with this column before the first row.
    if (comPrice && comPrice->currentIndex() >= 0)
        m_work.setPriceColumn(comPrice->currentData().toString());
    if (m_kind == StagedKind::Bom)
        m_work.setProduct(gPickedSn);
    m_running = true;
    // The destructor restores the flag and hides the bar on every way out, including an exception,
    // so the window cannot stay locked.
    struct Done {
        TF_StagedImport* w;
        ~Done()
        {
            w->m_running = false;
            w->progress->setVisible(false);
        }
    } done{this};
    // Switches to the second page first, because the progress bar lies there.
    if (m_work.writesAtOnce())
        showRows();
    const bool ok = m_work.readFile(path, progressTo(progress));
    bindGrid();
    if (!ok)
        return;
    // The staging kinds stay on the first page after reading; Next is now the way to their rows.
    btnNext->setEnabled(true);
    if (m_kind == StagedKind::Shelf) {
        // Done runs only when this function returns, which is after accept(), so the flag is
        // cleared by hand to have the window close as no longer running.
        m_running = false;
        accept();
    }
}

// A failed import or one without rows leaves the dialog open with its list; only success closes
// it. The product is set again because importStaged writes it into every bill row.
void TF_StagedImport::btnImportClick()
{
    if (m_running || m_work.writesAtOnce())
        return;
    if (m_kind == StagedKind::Bom)
        m_work.setProduct(gPickedSn);
    if (m_work.importStaged())
        accept();
}

} // namespace velko
