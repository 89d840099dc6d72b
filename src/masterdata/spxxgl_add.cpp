/*
 * Runs the goods card, one dialog that adds a new item or edits a stored one according to its card
 * mode. The constructor builds empty widgets, FormActivate fills the lists and then clears, copies
 * or loads the item, and btnSaveClick gathers the widgets into one GoodsInput for addGoods or
 * modifyGoods. Auxiliary units and extra barcodes are handled by sub-dialogs, after which
 * reopenGrids reads them again: from scratch tables while adding, from the stored tables while
 * editing. Caller, sub-dialogs and card talk through globals such as gDjMode, gDlgResult,
 * gPickedSn, gPickCaller and gOpenMode, so the points where these are set, read and cleared are
 * part of the contract.
 */
#include "masterdata/spxxgl_add.h"

#include "core/apperror.h"
#include "core/classtree.h"
#include "core/combo.h"
#include "core/datasetmodel.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/runningcopy.h"
#include "core/lookups.h"
#include "core/navigation.h"
#include "core/numbering.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/pickback.h"
#include "core/picturestore.h"
#include "core/rights.h"
#include "masterdata/dictionaries.h"
#include "masterdata/spxxgl_dlg.h"
#include "platform/numberedit.h"
#include "platform/grid.h"
#include "platform/filedialog.h"
#include "platform/modal.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velko {

namespace {

double val(const QLineEdit* e) { return textNum(e->text()); }
void setVal(QLineEdit* e, double v) { e->setText(numText(v)); }

QLineEdit* lineEdit(QWidget* parent, const char* name, int maxLen = 0) { return cardLineEdit(parent, name, maxLen); }

// The dictionary boxes stay editable because the card saves their text, whether or not it is in
// the list. The warehouse and the commission kind pass false, since they are read by the chosen
// row and free text would have no code behind it.
QComboBox* combo(QWidget* parent, const char* name, bool editable = true)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(editable);
    c->setMinimumWidth(150);
    return c;
}

// Entry i belongs to tsjLevels[i] and to the column g_sj followed by i + 1, so the order here has
// to match the price columns.
const char* const kLevelLabels[5] = {"一级批发价：", "二级批发价：", "三级批发价：", "四级批发价：", "五级批发价："};

// A unit is stored as text: one typed rather than picked from the list is
// shown as it was typed, so the card saves it unchanged.
void showStoredUnit(QComboBox* c, const QString& unit)
{
    // findText matches exactly and by case, so a stored "KG" does not select a listed "kg". It
    // returns -1 on a miss, and setting that index empties the edit text, which is why the typed
    // unit is written after it and not before.
    const int i = c->findText(unit);
    c->setCurrentIndex(i);
    if (i < 0)
        c->setEditText(unit);
}

} // namespace

// goodsId is read by loadGoods and btnSaveClick for an edit card; an add card takes its optional
// copy source from gDlgResult instead. No data is loaded here, that waits for FormActivate.
TF_Spxxgl_Add::TF_Spxxgl_Add(CardMode mode, QWidget* parent, const QString& goodsId)
    : CardDialog(mode, parent), m_goodsId(goodsId)
{
    setObjectName(isAdd() ? QStringLiteral("TF_Spxxgl_Add") : QStringLiteral("TF_Spxxgl_Modi"));
    setWindowTitle(isAdd() ? QStringLiteral("增加商品") : QStringLiteral("修改商品"));
    buildLayout();
    // What the dictionaries pick back into this card.
    struct Refill {
        const char* key;
        QComboBox* box;
    } refills[] = {{"TF_Dwgl", comDw}, {"TF_Color", comColor}, {"TF_Ggxh", comGg}, {"TF_HJxx", comHj}};
    // Registers one refill per dictionary under this card's tag. The boxes must exist by now, so
    // buildLayout has to run first. The lambda copies the spec and box pointers because the
    // refills array ends with the constructor while the entries live on in m_picks.
    for (const Refill& r : refills) {
        const DictSpec* d = dictSpec(QString::fromLatin1(r.key));
        QComboBox* box = r.box;
        m_picks.push_back(std::make_unique<PickBackEntry>(QString::fromLatin1(r.key), tag(),
                                                          [d, box](const QString& n) { fillDictCombo(*d, box, n); }));
    }
}

TF_Spxxgl_Add::~TF_Spxxgl_Add() = default;

void TF_Spxxgl_Add::buildLayout()
{
    auto* outer = new QVBoxLayout(this);
    auto* middle = new QHBoxLayout;
    tabs = new QTabWidget(this);
    tabs->addTab(buildBasicTab(), QStringLiteral("商品基本信息"));
    tabs->addTab(buildUnitTab(), QStringLiteral("辅助单位/一品多码"));
    middle->addWidget(tabs, 1);

    // The class panel: the tree and its buttons, shown by the class button.
    classPanel = new QGroupBox(QStringLiteral("选择商品类别"), this);
    auto* cp = new QVBoxLayout(classPanel);
    tree = new ClassTree(ClassTree::MenuStyle::Card, classPanel);
    tree->setMinimumWidth(220);
    cp->addWidget(tree, 1);
    auto* cpb = new QHBoxLayout;
    btnClassOp = new QPushButton(QStringLiteral("操作"), classPanel);
    btnClassOk = new QPushButton(QStringLiteral("确认"), classPanel);
    btnClassExit = new QPushButton(QStringLiteral("退出"), classPanel);
    for (QPushButton* b : {btnClassOp, btnClassOk, btnClassExit}) {
        // Push buttons in a dialog are auto-default unless told otherwise, so without this Enter
        // in a field could press one of them. The same is done for the other small buttons of the
        // card.
        b->setAutoDefault(false);
        cpb->addWidget(b);
    }
    cp->addLayout(cpb);
    classPanel->hide();
    middle->addWidget(classPanel);
    outer->addLayout(middle, 1);
    outer->addLayout(buttonRow());

    // An add card first asks the database whether there is a class to choose and tells the user if
    // there is none. In both modes the panel then opens only when the tree has nodes. btnClass was
    // created by buildBasicTab, so this connection must follow the building of the tabs.
    connect(btnClass, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (isAdd() && getSqlValue(QStringLiteral("select id from jxc_goodsclass limit 1")).isEmpty()) {
                prompt().information(kCaptionSystem, QStringLiteral("请添加商品类别！"));
                return;
            }
            if (tree->nodeCount() > 0)
                classPanel->show();
        });
    });
    connect(btnClassOk, &QPushButton::clicked, this, [this] { guarded([this] { setGoodsSN(); }); });
    connect(btnClassExit, &QPushButton::clicked, classPanel, &QWidget::hide);
    connect(btnClassOp, &QPushButton::clicked, this,
            [this] { tree->showMenu(btnClassOp->mapToGlobal(QPoint(0, btnClassOp->height()))); });
    connect(tree, &ClassTree::classActivated, this, [this] { guarded([this] { setGoodsSN(); }); });
    // A single click in an edit card records only the class id in gPickedSn, which setTm may put
    // in front of the barcode. The card's own class changes later, in setGoodsSN, on activation or
    // the confirm button.
    connect(tree, &ClassTree::classClicked, this, [this](const GoodsClass& c) {
        if (!isAdd())
            gPickedSn = QString::number(c.cid);
    });
}

// Lays the fields out on a grid of four columns, label and field twice per row; r moves on once
// the right-hand pair is placed. Widgets that depend on a parameter or a right carry its key in
// the property velkoParam, and applyVisibility decides from that key alone. A label needs the same
// key as its field, or it stays behind when the field is hidden.
QWidget* TF_Spxxgl_Add::buildBasicTab()
{
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    auto* g = new QGridLayout;
    int r = 0;
    auto label = [&](const QString& t) { return new QLabel(t, page); };

    tgcname = lineEdit(page, "tgcname");
    tgcname->setReadOnly(true);
    tgcname->setToolTip(QStringLiteral("请点击红色按钮,选择商品分类!"));
    tgcname->setPlaceholderText(QStringLiteral("请点击红色按钮,选择商品分类!"));
    btnClass = new QPushButton(QStringLiteral("…"), page);
    btnClass->setObjectName(QStringLiteral("btnClass"));
    btnClass->setStyleSheet(QStringLiteral("background:#d03030;color:white;font-weight:bold"));
    btnClass->setFixedWidth(32);
    btnClass->setAutoDefault(false);
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(tgcname, 1);
    classRow->addWidget(btnClass);
    g->addWidget(label(QStringLiteral("所属类别：")), r, 0);
    g->addLayout(classRow, r, 1);
    tsn = lineEdit(page, "tsn", 32);
    g->addWidget(label(QStringLiteral("商品编号：")), r, 2);
    g->addWidget(tsn, r++, 3);

    tname = lineEdit(page, "tname", 128);
    g->addWidget(label(QStringLiteral("商品名称：")), r, 0);
    g->addWidget(tname, r, 1);
    tsptm = lineEdit(page, "tsptm", 64);
    g->addWidget(label(QStringLiteral("商品条码：")), r, 2);
    g->addWidget(tsptm, r++, 3);

    comDw = combo(page, "comDw");
    comDw->lineEdit()->setMaxLength(32);
    g->addWidget(label(QStringLiteral("商品单位：")), r, 0);
    g->addWidget(comDw, r, 1);
    comGg = combo(page, "comGg");
    auto* ggRow = new QHBoxLayout;
    auto* btnGg = new QPushButton(QStringLiteral("…"), page);
    ggRow->addWidget(comGg, 1);
    ggRow->addWidget(btnGg);
    g->addWidget(label(QStringLiteral("规格型号：")), r, 2);
    g->addLayout(ggRow, r++, 3);

    comColor = combo(page, "comColor");
    auto* btnColor = new QPushButton(QStringLiteral("…"), page);
    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(comColor, 1);
    colorRow->addWidget(btnColor);
    auto* lblColor = label(QStringLiteral("颜色："));
    g->addWidget(lblColor, r, 0);
    g->addLayout(colorRow, r, 1);
    comHj = combo(page, "comHj");
    auto* btnHj = new QPushButton(QStringLiteral("…"), page);
    auto* hjRow = new QHBoxLayout;
    hjRow->addWidget(comHj, 1);
    hjRow->addWidget(btnHj);
    auto* lblHj = label(QStringLiteral("所在货架："));
    g->addWidget(lblHj, r, 2);
    g->addLayout(hjRow, r++, 3);
    for (QPushButton* b : {btnGg, btnColor, btnHj}) {
        b->setFixedWidth(32);
        b->setAutoDefault(false);
    }
    btnColor->setObjectName(QStringLiteral("btnColor"));
    btnGg->setObjectName(QStringLiteral("btnGg"));
    btnHj->setObjectName(QStringLiteral("btnHj"));
    // Visibility by parameter: the label, the list and the button together.
    for (QWidget* w : {static_cast<QWidget*>(lblColor), static_cast<QWidget*>(comColor), static_cast<QWidget*>(btnColor)})
        w->setProperty("velkoParam", QStringLiteral("cs026"));
    for (QWidget* w : {static_cast<QWidget*>(lblHj), static_cast<QWidget*>(comHj), static_cast<QWidget*>(btnHj)})
        w->setProperty("velkoParam", QStringLiteral("cs012"));

    tzdkc = lineEdit(page, "tzdkc", 6);
    // Both ends of the range take six characters, -99999 and 999999, which matches the length
    // limit of the box.
    tzdkc->setValidator(new QIntValidator(-99999, 999999, tzdkc));
    g->addWidget(label(QStringLiteral("库存下限：")), r, 0);
    g->addWidget(tzdkc, r, 1);
    tqc = lineEdit(page, "tqc", 7);
    setSlEdit(tqc);
    // Set after setSlEdit so that seven characters is the limit that stands.
    tqc->setMaxLength(7);
    auto* lblQc = label(QStringLiteral("期初库存："));
    lblQc->setProperty("velkoParam", QStringLiteral("qc"));
    tqc->setProperty("velkoParam", QStringLiteral("qc"));
    g->addWidget(lblQc, r, 2);
    g->addWidget(tqc, r++, 3);

    auto* qcFrame = new QFrame(page);
    qcFrame->setFrameShape(QFrame::StyledPanel);
    // Holds the warehouse for the opening stock and stays hidden until the quantity box is
    // clicked. The X button merely hides it: the warehouse chosen remains selected in comCk and
    // gather still reads it.
    qcPanel = qcFrame;
    auto* qp = new QHBoxLayout(qcPanel);
    comCk = combo(qcPanel, "comCk", false);
    auto* btnX = new QPushButton(QStringLiteral("X"), qcPanel);
    btnX->setAutoDefault(false);
    btnX->setFixedWidth(28);
    qp->addWidget(new QLabel(QStringLiteral("期初仓库："), qcPanel));
    qp->addWidget(comCk, 1);
    qp->addWidget(btnX);
    g->addWidget(qcPanel, r++, 2, 1, 2);
    qcPanel->hide();
    connect(btnX, &QPushButton::clicked, qcPanel, &QWidget::hide);

    tjj = lineEdit(page, "tjj");
    tsj = lineEdit(page, "tsj");
    auto* lblJj = label(QStringLiteral("预设进价："));
    auto* lblSj = label(QStringLiteral("预设售价："));
    lblJj->setProperty("velkoParam", QStringLiteral("cbj"));
    tjj->setProperty("velkoParam", QStringLiteral("cbj"));
    lblSj->setProperty("velkoParam", QStringLiteral("sj"));
    tsj->setProperty("velkoParam", QStringLiteral("sj"));
    g->addWidget(lblJj, r, 0);
    g->addWidget(tjj, r, 1);
    g->addWidget(lblSj, r, 2);
    g->addWidget(tsj, r++, 3);
    // Places two prices per row: even i in columns 0 and 1, odd i in columns 2 and 3, with r
    // advancing after an odd i. The fifth price (i = 4) fills the left half and leaves r where it
    // is, so the retail price added next takes the right half of that same row.
    for (int i = 0; i < 5; ++i) {
        tsjLevels[i] = lineEdit(page, QStringLiteral("tsj%1").arg(i + 1).toLatin1().constData());
        auto* l = label(QString::fromUtf8(kLevelLabels[i]));
        l->setProperty("velkoParam", QStringLiteral("cs013"));
        tsjLevels[i]->setProperty("velkoParam", QStringLiteral("cs013"));
        g->addWidget(l, r, (i % 2) * 2);
        g->addWidget(tsjLevels[i], r, (i % 2) * 2 + 1);
        if (i % 2 == 1)
            ++r;
    }
    tlsj = lineEdit(page, "tlsj");
    auto* lblLsj = label(QStringLiteral("零售价："));
    lblLsj->setProperty("velkoParam", QStringLiteral("lsj"));
    tlsj->setProperty("velkoParam", QStringLiteral("lsj"));
    g->addWidget(lblLsj, r, 2);
    g->addWidget(tlsj, r++, 3);
    auto* hint1 = label(QStringLiteral("不同级别的客户对应不同的批发价格。\n零级别的客户使用预设售价。"));
    auto* hint2 = label(QStringLiteral("零售价不参与任何业务，可以打印。"));
    hint1->setStyleSheet(QStringLiteral("color:#2050a0"));
    hint2->setStyleSheet(QStringLiteral("color:#2050a0"));
    g->addWidget(hint1, r, 0, 1, 2);
    g->addWidget(hint2, r++, 2, 1, 2);
    for (QLineEdit* e : {tjj, tsj, tlsj, tsjLevels[0], tsjLevels[1], tsjLevels[2], tsjLevels[3], tsjLevels[4]})
        setJeEdit(e);

    // The position in this list is the stored commission kind: gather saves the index and
    // loadGoods selects by it. 0 is none, 1 an amount per piece, 2 a percentage of the sales
    // amount, 3 a percentage of the gross profit. Reordering the entries would change the meaning
    // of stored goods.
    comTclb = combo(page, "comTclb", false);
    comTclb->addItems({QStringLiteral("不提成"), QStringLiteral("按件数提成"), QStringLiteral("按金额比例提成"),
                       QStringLiteral("按毛利提成")});
    ttc = lineEdit(page, "ttc");
    setPlainNumberEdit(ttc, -1e9, 1e9, 4);
    lblTc = label(QStringLiteral("提成金额："));
    lblTcUnit = label(QStringLiteral("元"));
    auto* tcRow = new QHBoxLayout;
    tcRow->addWidget(ttc, 1);
    tcRow->addWidget(lblTcUnit);
    g->addWidget(label(QStringLiteral("提成方式：")), r, 0);
    g->addWidget(comTclb, r, 1);
    g->addWidget(lblTc, r, 2);
    g->addLayout(tcRow, r++, 3);

    tsccs = lineEdit(page, "tsccs", 60);
    g->addWidget(label(QStringLiteral("生产厂商：")), r, 0);
    g->addWidget(tsccs, r, 1, 1, 3);
    ++r;
    tbz = lineEdit(page, "tbz", 200);
    g->addWidget(label(QStringLiteral("备注：")), r, 0);
    g->addWidget(tbz, r, 1, 1, 3);
    ++r;

    auto* checks = new QHBoxLayout;
    chkZp = new QCheckBox(QStringLiteral("该商品可作为赠品"), page);
    chkGdcbj = new QCheckBox(QStringLiteral("预设进价作为销售成本价"), page);
    chkGdcbj->setProperty("velkoParam", QStringLiteral("gdcbj"));
    chkCm = new QCheckBox(QStringLiteral("重名提醒"), page);
    chkSameTc = new QCheckBox(QStringLiteral("当前类别采用相同提成"), page);
    chkSameTc->setVisible(!isAdd());
    for (QCheckBox* c : {chkZp, chkGdcbj, chkCm, chkSameTc})
        checks->addWidget(c);
    checks->addStretch();
    g->addLayout(checks, r++, 0, 1, 4);
    lay->addLayout(g);

    // The picture: box, path and the "操作" menu.
    auto* picRow = new QHBoxLayout;
    picBox = new QLabel(page);
    picBox->setObjectName(QStringLiteral("picBox"));
    picBox->setFixedSize(160, 120);
    picBox->setFrameShape(QFrame::Box);
    picBox->setAlignment(Qt::AlignCenter);
    picRow->addWidget(picBox);
    auto* picSide = new QVBoxLayout;
    tpath = lineEdit(page, "tpath");
    tpath->setReadOnly(true);
    picSide->addWidget(new QLabel(QStringLiteral("商品图片："), page));
    picSide->addWidget(tpath);
    btnPic = new QToolButton(page);
    btnPic->setObjectName(QStringLiteral("btnPic"));
    btnPic->setText(QStringLiteral("操作"));
    auto* picMenu = new QMenu(btnPic);
    QAction* pz = picMenu->addAction(QStringLiteral("拍照(&X)"));
    QAction* ll = picMenu->addAction(QStringLiteral("浏览(&Y)"));
    QAction* qc = picMenu->addAction(QStringLiteral("清除(&Z)"));
    pz->setObjectName(QStringLiteral("pmPz"));
    ll->setObjectName(QStringLiteral("pmLl"));
    qc->setObjectName(QStringLiteral("pmQc"));
    btnPic->setMenu(picMenu);
    // In an add card the face of the button is an action of its own, btnUploadClick, and the arrow
    // beside it opens the menu. In an edit card the whole button opens the menu, so clicked is not
    // connected for it.
    btnPic->setPopupMode(isAdd() ? QToolButton::MenuButtonPopup : QToolButton::InstantPopup);
    picSide->addWidget(btnPic, 0, Qt::AlignLeft);
    picSide->addStretch();
    picRow->addLayout(picSide, 1);
    lay->addLayout(picRow);
    connect(pz, &QAction::triggered, this, [this] { guarded([this] { btnRPzClick(); }); });
    connect(ll, &QAction::triggered, this, [this] { guarded([this] { btnRLlClick(); }); });
    connect(qc, &QAction::triggered, this, [this] { guarded([this] { btnRQcClick(); }); });
    if (isAdd())
        connect(btnPic, &QToolButton::clicked, this, [this] { guarded([this] { btnUploadClick(); }); });

    connect(btnGg, &QPushButton::clicked, this, [this] { guarded([this] { openDictionary(QStringLiteral("TF_Ggxh")); }); });
    connect(btnColor, &QPushButton::clicked, this, [this] { guarded([this] { openDictionary(QStringLiteral("TF_Color")); }); });
    // Unlike size and colour, the shelf text is emptied before the dictionary opens, so the
    // earlier shelf is gone even when nothing is picked.
    connect(btnHj, &QPushButton::clicked, this, [this] {
        guarded([this] {
            comHj->setEditText(QString());
            openDictionary(QStringLiteral("TF_HJxx"));
        });
    });
    // The list contains an entry that stands for "new unit" and is a command, not a unit; choosing
    // any other entry needs no action. The signal activated comes from the user's choice and not
    // from setCurrentIndex, so loading an item cannot open the dictionary.
    connect(comDw, &QComboBox::activated, this, [this](int i) {
        if (comDw->itemText(i) == kNewUnitItem)
            guarded([this] { ComDwChange(); });
    });
    // Again activated, so that selecting the stored kind in loadGoods or resetFields does not run
    // the handler, which sets the amount to zero.
    connect(comTclb, &QComboBox::activated, this, [this] { guarded([this] { comTcblChange(); }); });
    // Clicking the opening quantity shows the opening warehouse.
    tqc->installEventFilter(this);
    return page;
}

QWidget* TF_Spxxgl_Add::buildUnitTab()
{
    auto* page = new QWidget(this);
    auto* lay = new QVBoxLayout(page);
    // Builds one titled group with its three buttons and its grid. The pointers are taken by
    // reference so that the lambda fills the card's members directly; the data set is bound to the
    // model once, and reopenGrids later only reopens the data set.
    auto makeGroup = [&](const QString& title, const QString& note, Grid*& grid, DataSet& ds, DataSetModel*& model,
                         QPushButton*& add, QPushButton*& modi, QPushButton*& del) {
        auto* box = new QGroupBox(title, page);
        auto* bl = new QVBoxLayout(box);
        auto* row = new QHBoxLayout;
        auto* n = new QLabel(note, box);
        n->setStyleSheet(QStringLiteral("color:#c02020"));
        row->addWidget(n, 1);
        add = new QPushButton(QStringLiteral("增加"), box);
        modi = new QPushButton(QStringLiteral("修改"), box);
        del = new QPushButton(QStringLiteral("删除"), box);
        for (QPushButton* b : {add, modi, del}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        bl->addLayout(row);
        grid = new Grid(box);
        model = new DataSetModel(ds, this);
        grid->setModel(model);
        grid->setFooterVisible(true);
        bl->addWidget(grid, 1);
        lay->addWidget(box, 1);
    };
    makeGroup(QStringLiteral("辅助单位设置"), QStringLiteral("单位和条码不能重复，否则保存时将自动删除。"), gridDw, m_dw, m_dwModel,
              btnAdddw, btnModidw, btnDeledw);
    makeGroup(QStringLiteral("一品多码设置"), QStringLiteral("条码不能重复，否则保存时将自动删除。"), gridTm, m_tm, m_tmModel,
              btnAddtm, btnModitm, btnDeletm);
    btnAdddw->setObjectName(QStringLiteral("btn_Adddw"));
    btnAddtm->setObjectName(QStringLiteral("btn_Addtm"));
    m_dwModel->setCaptions({{QStringLiteral("dw_name"), QStringLiteral("单位名称")}, {QStringLiteral("g_zhxs"), QStringLiteral("转换系数")},
                            {QStringLiteral("g_sptm"), QStringLiteral("商品条码")}, {QStringLiteral("g_jj"), QStringLiteral("预设进价")},
                            {QStringLiteral("g_sj"), QStringLiteral("预设售价")}, {QStringLiteral("g_lsj"), QStringLiteral("零售价")},
                            {QStringLiteral("g_sj1"), QStringLiteral("一级价格")}, {QStringLiteral("g_sj2"), QStringLiteral("二级价格")},
                            {QStringLiteral("g_sj3"), QStringLiteral("三级价格")}, {QStringLiteral("g_sj4"), QStringLiteral("四级价格")},
                            {QStringLiteral("g_sj5"), QStringLiteral("五级价格")}});
    m_tmModel->setCaptions({{QStringLiteral("g_sptm"), QStringLiteral("商品条码")}, {QStringLiteral("g_tmbz"), QStringLiteral("条码备注")}});
    connect(btnAdddw, &QPushButton::clicked, this, [this] { guarded([this] { btn_AdddwClick(); }); });
    connect(btnModidw, &QPushButton::clicked, this, [this] { guarded([this] { btn_ModidwClick(); }); });
    connect(btnDeledw, &QPushButton::clicked, this, [this] { guarded([this] { btn_DeledwClick(); }); });
    connect(btnAddtm, &QPushButton::clicked, this, [this] { guarded([this] { btn_AddtmClick(); }); });
    connect(btnModitm, &QPushButton::clicked, this, [this] { guarded([this] { btn_ModitmClick(); }); });
    connect(btnDeletm, &QPushButton::clicked, this, [this] { guarded([this] { btn_DeletmClick(); }); });
    connect(gridDw, &Grid::rowDoubleClicked, this, [this] { guarded([this] { btn_ModidwClick(); }); });
    connect(gridTm, &Grid::rowDoubleClicked, this, [this] { guarded([this] { btn_ModitmClick(); }); });
    // Keeps the data set on the row selected in the grid. The edit and delete handlers take the id
    // from the current row of m_dw or m_tm, so without these two connections they would act on a
    // row other than the highlighted one.
    connect(gridDw, &Grid::currentRowChanged, this, [this](int r) { m_dw.moveTo(r); });
    connect(gridTm, &Grid::currentRowChanged, this, [this](int r) { m_tm.moveTo(r); });
    return page;
}

// Gives the unit, the barcode and the goods code as they stand on the card. The code is the stored
// one, not the text in the box, because the saved rows hang on it until the card is saved; an add
// card has no stored code and gives an empty one.
CardContext TF_Spxxgl_Add::context() const
{
    return {comDw->currentText().trimmed(), tsptm->text().trimmed(), isAdd() ? QString() : m_oldSn};
}

// The eight values are identified by position: purchase price, sales price, levels one to five,
// retail price. A reader of this vector depends on that order.
QVector<double> TF_Spxxgl_Add::cardPrices() const
{
    return {val(tjj), val(tsj), val(tsjLevels[0]), val(tsjLevels[1]), val(tsjLevels[2]),
            val(tsjLevels[3]), val(tsjLevels[4]), val(tlsj)};
}

// The keys must be known to dictSpec, since its result is dereferenced directly. The texts are
// emptied afterwards so that an entry selected by the filling does not count as the user's choice;
// gather reads the text of these boxes, so clearing the text is enough.
void TF_Spxxgl_Add::fillLists()
{
    fillDictCombo(*dictSpec(QStringLiteral("TF_Ggxh")), comGg);
    fillDictCombo(*dictSpec(QStringLiteral("TF_Color")), comColor);
    fillDictCombo(*dictSpec(QStringLiteral("TF_Dwgl")), comDw);
    fillDictCombo(*dictSpec(QStringLiteral("TF_HJxx")), comHj);
    comGg->setEditText(QString());
    comColor->setEditText(QString());
    comDw->setEditText(QString());
    comHj->setEditText(QString());
}

// Applies parameters and rights to the tagged widgets, the unit tab, the commission fields and the
// price columns. The option to use the preset purchase price as cost needs the right to see both
// prices. The opening quantity belongs to an add card and is left out when that card was opened
// from "cgjh".
void TF_Spxxgl_Add::applyVisibility()
{
    const bool cbj = gCanSeeCbj, sj = gCanSeeSj;
    const QMap<QString, bool> shown{{QStringLiteral("cs026"), isParaOn(gCsCs026)}, {QStringLiteral("cs012"), isParaOn(gCsCs012)},
                                    {QStringLiteral("cs013"), isParaOn(gCsCs013)}, {QStringLiteral("lsj"), isParaOn(gCsLsj)},
                                    {QStringLiteral("cbj"), cbj}, {QStringLiteral("sj"), sj}, {QStringLiteral("gdcbj"), cbj && sj},
                                    {QStringLiteral("qc"), isAdd() && gDjMode != QLatin1String("cgjh")}};
    // A key that is not in the map reads as false and hides its widget, so a new velkoParam value
    // needs an entry above as well. Widgets without the property are left alone.
    for (QWidget* w : findChildren<QWidget*>()) {
        const QString p = w->property("velkoParam").toString();
        if (!p.isEmpty())
            w->setVisible(shown.value(p));
    }
    tabs->setTabVisible(1, isParaOn(gCsFzdw));
    // Without this right the commission can be seen but not changed. The amount box also needs a
    // kind above 0, so this must run after the kind has been loaded.
    const bool tcRight = checkRight(QStringLiteral("qtcz"), 15);
    comTclb->setEnabled(tcRight);
    ttc->setEnabled(tcRight && comTclb->currentIndex() > 0);
    chkSameTc->setEnabled(tcRight);
    gridDw->setColumnVisible(QStringLiteral("g_lsj"), isParaOn(gCsLsj));
    for (int i = 1; i <= 5; ++i)
        gridDw->setColumnVisible(QStringLiteral("g_sj%1").arg(i), isParaOn(gCsCs013));
    for (const char* f : {"g_jj", "g_sj", "g_lsj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5"})
        setJeColumn(gridDw, QString::fromLatin1(f));
}

// Reads the rows again from the database, since the sub-dialogs and delete functions do not touch
// m_dw and m_tm themselves. The scratch tables are narrowed by ownRows and ownParams, which have
// to be used together because the parameters fill the condition.
void TF_Spxxgl_Add::reopenGrids()
{
    if (isAdd()) {
        m_dw.open(QStringLiteral("select * from jxc_goodsdwtmp where ") + ownRows() + QStringLiteral(" order by id"),
                  ownParams());
        m_tm.open(QStringLiteral("select * from jxc_goodstmp where ") + ownRows() + QStringLiteral(" order by id"),
                  ownParams());
    } else {
        // The stored rows are found by m_oldSn, so loadGoods has to set it before calling here.
        // The text in the code box would not do, as the user may have changed it without saving.
        m_dw.open(QStringLiteral("select * from jxc_goodsdw where g_sn=? order by id"), {m_oldSn});
        m_tm.open(QStringLiteral("select * from jxc_goodstm where g_sn=? order by id"), {m_oldSn});
    }
    const QStringList dwShown{QStringLiteral("dw_name"), QStringLiteral("g_zhxs"), QStringLiteral("g_sptm"), QStringLiteral("g_jj"),
                              QStringLiteral("g_sj"), QStringLiteral("g_lsj"), QStringLiteral("g_sj1"), QStringLiteral("g_sj2"),
                              QStringLiteral("g_sj3"), QStringLiteral("g_sj4"), QStringLiteral("g_sj5")};
    // The queries select every column, so those meant for internal use are hidden here by a list
    // of the fields to show.
    for (const QString& f : gridDw->fields())
        gridDw->setColumnVisible(f, dwShown.contains(f, Qt::CaseInsensitive));
    for (const QString& f : gridTm->fields())
        gridTm->setColumnVisible(f, f == QLatin1String("g_sptm") || f == QLatin1String("g_tmbz"));
    gridDw->setFooterCount(QStringLiteral("dw_name"), QStringLiteral("记录数:"));
    gridTm->setFooterCount(QStringLiteral("g_sptm"), QStringLiteral("记录数:"));
    // The loop above has just shown the retail and level prices again, so the parameters must be
    // applied once more after it; the work of applyVisibility would otherwise be lost at each
    // reopening.
    gridDw->setColumnVisible(QStringLiteral("g_lsj"), isParaOn(gCsLsj));
    for (int i = 1; i <= 5; ++i)
        gridDw->setColumnVisible(QStringLiteral("g_sj%1").arg(i), isParaOn(gCsCs013));
}

// Empties the card for a new item. With all false, used between two items entered in a row, the
// class name, colour, manufacturer, remark and duplicate-name option stay for the next one. Unit
// and shelf are left alone in both cases, and so are m_gcSn and m_gcCid.
void TF_Spxxgl_Add::resetFields(bool all)
{
    qcPanel->hide();
    for (QLineEdit* e : {tsn, tname, tsptm})
        e->clear();
    comGg->setEditText(QString());
    for (QLineEdit* e : {tzdkc, tjj, tsj, tlsj, tqc, tsjLevels[0], tsjLevels[1], tsjLevels[2], tsjLevels[3], tsjLevels[4]})
        setVal(e, 0);
    if (all) {
        tgcname->clear();
        comColor->setEditText(QString());
        tsccs->clear();
        tbz->clear();
        chkCm->setChecked(false);
    }
    chkZp->setChecked(false);
    chkGdcbj->setChecked(false);
    comTclb->setCurrentIndex(0);
    setVal(ttc, 0);
    ttc->setEnabled(false);
    lblTcUnit->hide();
    lblTc->setText(QStringLiteral("提成金额："));
    tpath->clear();
    m_pendingPhoto.clear();
    picBox->clear();
}

// Prepares the card each time it is activated. In both modes the tag goes into gPickCaller first,
// the tag under which the constructor registered the refills.
void TF_Spxxgl_Add::FormActivate()
{
    tabs->setCurrentIndex(0);
    classPanel->hide();
    gPickCaller = tag();
    if (isAdd()) {
        // The caller passes the id of the goods to copy in gDlgResult. It is kept in a member
        // here, and the global is cleared when the card closes.
        m_copySource = gDlgResult;
        gPickedSn.clear();
        tree->reload();
        applyVisibility();
        // Without a class no item can be given one, so preparation stops here with lists and grids
        // unfilled. applyVisibility has already run, so fields the user may not see are hidden
        // even then.
        if (tree->nodeCount() == 0) {
            prompt().information(kCaptionSystem, QStringLiteral("请添加商品类别！"));
            return;
        }
        fillLists();
        // With two or more shelves in the list the second entry is preselected. This must follow
        // fillLists, which empties the text; resetFields does not touch it.
        if (comHj->count() >= 2)
            comHj->setCurrentIndex(1);
        fillStdComCode(comCk, QStringLiteral("jxc_ckxx"), QStringLiteral("ck_name"), QStringLiteral("ck_sn"), QStringLiteral("id"));
        if (comCk->count() == 0) {
            prompt().information(kCaptionSystem, QStringLiteral("请添加仓库信息！"));
            return;
        }
        // findText gives -1 when the default warehouse is not in the list; max turns that into 0,
        // so the first warehouse is used.
        comCk->setCurrentIndex(std::max(0, comCk->findText(getDefaultCkName())));
        tree->selectNth(tree->nodeCount() >= 2 ? 1 : 0);
        // The node selected above is just a starting point in the tree. Code and id are emptied so
        // that no class counts as chosen until setGoodsSN or copyFrom sets one.
        m_gcSn.clear();
        m_gcCid = 0;
        resetFields(true);
        // Rows left in the scratch tables from an earlier card would otherwise appear in the grids
        // and belong to the new item, so clearing comes before reopening.
        clearGoodsScratch();
        reopenGrids();
        // Copying happens only for a card opened from the goods list, and last, because
        // resetFields would wipe the copied values.
        if (!m_copySource.isEmpty() && gDjMode == QLatin1String("spxxgl"))
            copyFrom(m_copySource);
    } else {
        fillLists();
        tree->reload();
        tree->selectNth(1);
        chkSameTc->setChecked(false);
        // loadGoods enables the commission amount from the kind alone. applyVisibility comes after
        // it and takes the enabling back when the user lacks the right.
        loadGoods();
        applyVisibility();
    }
}

// Fills an add card from another item. Barcode, level prices, retail price, shelf, gift and cost
// options and commission are not taken over and keep what FormActivate set. A source id that is
// not a whole number, or that finds no row, leaves the card blank.
void TF_Spxxgl_Add::copyFrom(const QString& sourceId)
{
    bool isInt = false;
    sourceId.toLongLong(&isInt);
    if (!isInt)
        return;
    // This join drops an item whose class is missing, since the copy needs a class to number from;
    // loadGoods uses a left join and still opens such an item.
    DataSet s = openQuerySelect(QStringLiteral("select a.*,b.gc_name from jxc_goods a,jxc_goodsclass b where a.gc_sn=b.gc_sn "
                                               "and a.id=?"),
                                {sourceId});
    if (s.isEmpty())
        return;
    m_gcCid = s.integer(QStringLiteral("gc_cid"));
    m_gcSn = s.text(QStringLiteral("gc_sn"));
    // The copy gets a new code from its class id instead of the source's code, so m_gcCid has to
    // be set before this line.
    tsn->setText(getNewGoodsSN(QString::number(m_gcCid)));
    tgcname->setText(s.text(QStringLiteral("gc_name")));
    tname->setText(s.text(QStringLiteral("g_name")));
    comGg->setEditText(s.text(QStringLiteral("gg_name")));
    showStoredUnit(comDw, s.text(QStringLiteral("dw_name")));
    comColor->setEditText(s.text(QStringLiteral("color_name")));
    setVal(tzdkc, s.number(QStringLiteral("g_zdkc")));
    setVal(tjj, s.number(QStringLiteral("g_jj")));
    setVal(tsj, s.number(QStringLiteral("g_sj")));
    tsccs->setText(s.text(QStringLiteral("g_sccs")));
    tbz->setText(s.text(QStringLiteral("g_bz")));
    tree->selectSn(m_gcSn);
}

// Loads the item named by m_goodsId. When it is no longer there, the method returns before
// changing a field or opening the grids.
void TF_Spxxgl_Add::loadGoods()
{
    DataSet g = openQuerySelect(QStringLiteral("select a.*,b.gc_name from jxc_goods a left join jxc_goodsclass b on "
                                               "a.gc_sn=b.gc_sn where a.id=?"),
                                {m_goodsId});
    if (g.isEmpty())
        return;
    m_gcCid = g.integer(QStringLiteral("gc_cid"));
    m_gcSn = g.text(QStringLiteral("gc_sn"));
    m_oldSn = g.text(QStringLiteral("g_sn"));
    tsn->setText(m_oldSn);
    tgcname->setText(g.text(QStringLiteral("gc_name")));
    tname->setText(g.text(QStringLiteral("g_name")));
    tsptm->setText(g.text(QStringLiteral("g_sptm")));
    comGg->setEditText(g.text(QStringLiteral("gg_name")));
    showStoredUnit(comDw, g.text(QStringLiteral("dw_name")));
    comColor->setEditText(g.text(QStringLiteral("color_name")));
    setVal(tzdkc, g.number(QStringLiteral("g_zdkc")));
    setVal(tjj, g.number(QStringLiteral("g_jj")));
    setVal(tsj, g.number(QStringLiteral("g_sj")));
    for (int i = 0; i < 5; ++i)
        setVal(tsjLevels[i], g.number(QStringLiteral("g_sj%1").arg(i + 1)));
    setVal(tlsj, g.number(QStringLiteral("g_lsj")));
    tsccs->setText(g.text(QStringLiteral("g_sccs")));
    tbz->setText(g.text(QStringLiteral("g_bz")));
    comHj->setEditText(g.text(QStringLiteral("hj_name")));
    chkZp->setChecked(g.flag(QStringLiteral("g_iszp")));
    chkGdcbj->setChecked(g.flag(QStringLiteral("g_gdcbj")));
    const int kind = g.integer(QStringLiteral("g_tclb"));
    // A stored kind outside 0 to 3 has no entry in the list and is shown as "no commission".
    comTclb->setCurrentIndex(kind >= 0 && kind <= 3 ? kind : 0);
    setVal(ttc, 0);
    ttc->setEnabled(false);
    lblTc->setText(QStringLiteral("提成金额："));
    lblTcUnit->hide();
    if (kind >= 1 && kind <= 3) {
        setVal(ttc, g.number(QStringLiteral("g_tc")));
        // Kind 1 is money per piece, kinds 2 and 3 are percentages: a stored 5 reads as 5 元 with
        // kind 1 and as 5 % with kind 2 or 3.
        lblTcUnit->setText(kind == 1 ? QStringLiteral("元") : QStringLiteral("%"));
        lblTcUnit->show();
        lblTc->setText(kind == 1 ? QStringLiteral("每件提成：") : QStringLiteral("提成比例："));
        ttc->setEnabled(true);
    }
    // A path in tpath marks a picture chosen since loading, which btnSaveClick will store. The
    // existing picture is therefore shown below without its path, so that an unchanged one is not
    // written again.
    tpath->clear();
    m_pendingPhoto.clear();
    showPicture(pictureExists(m_oldSn + QStringLiteral(".jpg")) ? goodsPicturePath(m_oldSn) : QString());
    reopenGrids();
    // goodsCodeEditable decides from the stored code whether it may still be changed; otherwise
    // the box is locked.
    tsn->setEnabled(goodsCodeEditable(m_oldSn));
    // Gives setTm the id of the present class as its prefix even when the user has not clicked in
    // the tree yet.
    gPickedSn = QString::number(m_gcCid);
}

// Takes over the class selected in the tree: name, code and id change together, as gather saves
// all three. The root is not a class of goods, so selecting it, or nothing, changes nothing and
// leaves the panel open.
void TF_Spxxgl_Add::setGoodsSN()
{
    const auto c = tree->currentClass();
    if (!c || c->isRoot())
        return;
    tgcname->setText(c->name);
    m_gcSn = c->sn;
    m_gcCid = c->cid;
    classPanel->hide();
    // A new item gets its number from the class unless automatic numbering is off, which the
    // parameter writes as "0" or "False". An edit card keeps its code when the class changes.
    if (isAdd() && gCsSpbh != QLatin1String("0") && gCsSpbh != QLatin1String("False"))
        tsn->setText(getNewGoodsSN(QString::number(c->cid)));
    // Runs last because the barcode is derived from the code set just before.
    setTm();
}

// Derives the barcode from the goods code. An add card copies the code when gCsBarcode is on and
// otherwise leaves the barcode box as it is. An edit card follows two other parameters, one that
// permits the change and one that selects the method.
void TF_Spxxgl_Add::setTm()
{
    const QString code = tsn->text().trimmed();
    if (isAdd()) {
        if (isParaOn(gCsBarcode))
            tsptm->setText(code);
        return;
    }
    if (gCsTmzdsc == QLatin1String("0") || gCsTmzdsc == QLatin1String("False") || code.isEmpty())
        return;
    // Method "0" takes the code alone, method "1" puts the class id in front: id 12 and code 0035
    // give 120035. Any other value keeps the present barcode.
    if (gCsTmscff == QLatin1String("0"))
        tsptm->setText(code);
    else if (gCsTmscff == QLatin1String("1"))
        tsptm->setText(gPickedSn + code);
}

void TF_Spxxgl_Add::ComDwChange()
{
    if (isAdd() && comDw->count() == 0) {
        prompt().information(kCaptionSystem, QStringLiteral("请添加商品单位！"));
        return;
    }
    // Removes the command entry from the box before the dictionary opens; its text would otherwise
    // be saved as the unit if the user picked nothing.
    comDw->setCurrentIndex(-1);
    comDw->setEditText(QString());
    openDictionary(QStringLiteral("TF_Dwgl"));
}

// The tag has to be in gPickCaller while the dictionary is open, so that a pick can be matched to
// this card's entries, and it is cleared once openForm returns. A key without a spec is used as
// the window title itself.
void TF_Spxxgl_Add::openDictionary(const QString& formKey)
{
    gPickCaller = tag();
    const DictSpec* d = dictSpec(formKey);
    openForm(formKey, this, d ? QString::fromUtf8(d->title) : formKey);
    gPickCaller.clear();
}

// The amount goes back to 0 because its meaning changes with the kind: 5 per piece must not
// silently become 5 percent. The box is enabled only while the kind box is, which carries over the
// right checked in applyVisibility.
void TF_Spxxgl_Add::comTcblChange()
{
    const int kind = comTclb->currentIndex();
    setVal(ttc, 0);
    ttc->setEnabled(kind > 0 && comTclb->isEnabled());
    lblTcUnit->setVisible(kind > 0);
    lblTcUnit->setText(kind == 1 ? QStringLiteral("元") : QStringLiteral("%"));
    lblTc->setText(kind == 0 ? QStringLiteral("提成金额：") : kind == 1 ? QStringLiteral("每件提成：") : QStringLiteral("提成比例："));
}

// An empty name and a file that cannot be read as an image are treated alike: the box is cleared
// and no message appears. Neither the path nor the pending photo changes here.
void TF_Spxxgl_Add::showPicture(const QString& file)
{
    QImage img;
    if (!file.isEmpty())
        img.load(file);
    if (img.isNull()) {
        picBox->clear();
        return;
    }
    // The image is fitted into the 160 by 120 box with its proportions kept, so a square of 400 by
    // 400 is shown as 120 by 120.
    picBox->setPixmap(QPixmap::fromImage(img.scaled(picBox->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Dropping the pending photo makes the last choice win. Saving applies the file first and the
// photo second, so a photo left over from before would replace the file chosen now.
void TF_Spxxgl_Add::choosePicture(const QString& file)
{
    tpath->setText(file);
    showPicture(file);
    m_pendingPhoto.clear();
}

void TF_Spxxgl_Add::btnRLlClick()
{
    QFileDialog dlg(this, QStringLiteral("选择图片"));
    dlg.setNameFilter(QStringLiteral("(*.bmp;*.jpg;*.png) (*.bmp *.jpg *.png)"));
    dlg.setFileMode(QFileDialog::ExistingFile);
    // Cancelling gives an empty name and leaves the current picture and path untouched.
    if (const QString file = runFileDialog(dlg, FileKind::Picture); !file.isEmpty())
        choosePicture(file);
}

namespace {
// Opens the photo dialog for picture name `name`; the file it hands back, or empty.
QString runPhotoDialog(QWidget* parent, const QString& name)
{
    // The picture name goes to the dialog in gFileSn and the resulting file comes back in
    // gZdxsDjh. The latter is emptied first, so a dialog left without a photo returns an empty
    // name and not one from an earlier use.
    gFileSn = name;
    gZdxsDjh.clear();
    {
        TF_Spxxgl_Pic dlg(parent);
        runModal(dlg);
    }
    // Read after the dialog's block has ended and before the globals are cleared, so neither its
    // value nor the name is still set when another form opens.
    const QString file = gZdxsDjh;
    gZdxsDjh.clear();
    gFileSn.clear();
    return file;
}
} // namespace

// The code of a new item can still change before saving, so its photo is taken under the interim
// name "jxc" and remembered in m_pendingPhoto; btnSaveClick stores it under the final code. An
// existing item has its code, so the dialog gets that code at once.
void TF_Spxxgl_Add::btnRPzClick()
{
    if (isAdd()) {
        const QString file = runPhotoDialog(this, QStringLiteral("jxc"));
        showPicture(file);
        m_pendingPhoto = file.isEmpty() ? QString() : QStringLiteral("jxc.jpg");
    } else {
        if (goodsPicturePath(tsn->text().trimmed()).isEmpty())
            return;
        showPicture(runPhotoDialog(this, tsn->text().trimmed()));
    }
}

// Works under the code shown on the card, so a class must have supplied one, or the user typed it.
// Unlike btnRPzClick it sets no pending photo, and btnSaveClick has nothing to rename for it.
void TF_Spxxgl_Add::btnUploadClick()
{
    const QString code = tsn->text().trimmed();
    if (code.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择商品类别！"));
        return;
    }
    if (goodsPicturePath(code).isEmpty())
        return;
    showPicture(runPhotoDialog(this, code));
}

void TF_Spxxgl_Add::btnRQcClick()
{
    const QString question = QStringLiteral("您确定要删除当前会员的照片吗？");
    if (isAdd()) {
        // The question appears only when a photo file was taken and would be deleted. A picture
        // that was merely browsed to is dropped from the card without asking, and its file stays
        // where it is.
        if (!m_pendingPhoto.isEmpty() && pictureExists(m_pendingPhoto)) {
            if (!prompt().question(kCaptionRemind, question))
                return;
            deletePicture(m_pendingPhoto);
        }
        picBox->clear();
        tpath->clear();
        m_pendingPhoto.clear();
        return;
    }
    const QString name = tsn->text().trimmed() + QStringLiteral(".jpg");
    if (!pictureExists(name) || !prompt().question(kCaptionRemind, question))
        return;
    // For an existing item the stored picture goes at once, not at saving, so cancelling the card
    // does not bring it back.
    picBox->clear();
    tpath->clear();
    deletePicture(name);
}

void TF_Spxxgl_Add::btn_AdddwClick()
{
    // The mode tells the sub-dialog where to write: without the ending 2 the item is still being
    // added and its rows are in the scratch tables, with it they are the stored rows of an
    // existing item. The empty id below means a new row.
    gOpenMode = isAdd() ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_add2");
    {
        TF_Spxxgl_Dw dlg(this, {}, this);
        runModal(dlg);
    }
    gOpenMode.clear();
    // Puts the tag back to this card, whatever the sub-dialog left in gPickCaller.
    gPickCaller = tag();
    reopenGrids();
}

void TF_Spxxgl_Add::btn_ModidwClick()
{
    if (m_dw.isEmpty())
        return;
    // The id comes from the row that currentRowChanged keeps current; passing it makes the same
    // dialog edit instead of add.
    const QString id = m_dw.text(QStringLiteral("id"));
    gOpenMode = isAdd() ? QStringLiteral("spxxgl_modi") : QStringLiteral("spxxgl_modi2");
    {
        TF_Spxxgl_Dw dlg(this, id, this);
        runModal(dlg);
    }
    gOpenMode.clear();
    gPickCaller = tag();
    reopenGrids();
}

void TF_Spxxgl_Add::btn_DeledwClick()
{
    if (m_dw.isEmpty())
        return;
    // Deleting uses the same two mode names as adding. The grids are read again only when the
    // function reports success, so a refused deletion keeps the selected row. m_oldSn is empty in
    // an add card.
    if (deleteAuxUnit(isAdd() ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_add2"), m_dw.text(QStringLiteral("id")),
                      m_oldSn))
        reopenGrids();
}

void TF_Spxxgl_Add::btn_AddtmClick()
{
    gOpenMode = isAdd() ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_add2");
    {
        TF_Spxxgl_Tm dlg(this, {}, this);
        runModal(dlg);
    }
    gOpenMode.clear();
    reopenGrids();
}

void TF_Spxxgl_Add::btn_ModitmClick()
{
    if (m_tm.isEmpty())
        return;
    const QString id = m_tm.text(QStringLiteral("id"));
    gOpenMode = isAdd() ? QStringLiteral("spxxgl_modi") : QStringLiteral("spxxgl_modi2");
    {
        TF_Spxxgl_Tm dlg(this, id, this);
        runModal(dlg);
    }
    gOpenMode.clear();
    reopenGrids();
}

void TF_Spxxgl_Add::btn_DeletmClick()
{
    if (m_tm.isEmpty())
        return;
    if (deleteExtraBarcode(isAdd() ? QStringLiteral("spxxgl_add") : QStringLiteral("spxxgl_add2"), m_tm.text(QStringLiteral("id"))))
        reopenGrids();
}

// Collects the card into one record without checking or trimming the texts. Amounts pass through
// val, so a box without a number gives 0. It changes nothing on the card and can be called before
// any check has passed.
GoodsInput TF_Spxxgl_Add::gather() const
{
    GoodsInput in;
    in.sn = tsn->text();
    in.name = tname->text();
    in.sptm = tsptm->text();
    in.dw = comDw->currentText();
    in.gg = comGg->currentText();
    in.color = comColor->currentText();
    in.hj = comHj->currentText();
    in.sccs = tsccs->text();
    in.bz = tbz->text();
    in.gcSn = m_gcSn;
    in.gcCid = m_gcCid;
    in.gcName = tgcname->text();
    in.zdkc = val(tzdkc);
    in.jj = val(tjj);
    in.sj = val(tsj);
    in.lsj = val(tlsj);
    for (int i = 0; i < 5; ++i)
        in.sjLevels[i] = val(tsjLevels[i]);
    in.qcSl = isAdd() && tqc->isVisibleTo(const_cast<TF_Spxxgl_Add*>(this)) ? val(tqc) : 0;
    // Reads the quantity of a new item even while the unit tab is in front and the page with this
    // box is hidden. An edited item keeps 0, so modifying it brings no opening stock.
    if (isAdd() && gDjMode != QLatin1String("cgjh"))
        in.qcSl = val(tqc);
    in.iszp = chkZp->isChecked();
    in.gdcbj = chkGdcbj->isChecked();
    in.dupNameCheck = chkCm->isChecked();
    in.tclb = comTclb->currentIndex();
    in.tc = val(ttc);
    // With no warehouse selected, code and name keep the defaults of GoodsInput.
    if (comCk->currentIndex() >= 0) {
        in.ckSn = getComCode(comCk);
        in.ckName = comCk->currentText();
    }
    in.sameTcForClass = chkSameTc->isChecked();
    return in;
}

// Translates the field name reported by a failed save into a widget. The warehouse leads to the
// quantity box, because its own panel may be hidden and a click there shows it. An unknown or
// empty name moves nothing.
void TF_Spxxgl_Add::focusField(const QString& field)
{
    const QMap<QString, QWidget*> w{{QStringLiteral("class"), btnClass}, {QStringLiteral("sn"), tsn},
                                    {QStringLiteral("name"), tname}, {QStringLiteral("dw"), comDw},
                                    {QStringLiteral("gg"), comGg}, {QStringLiteral("color"), comColor},
                                    {QStringLiteral("qc"), tqc}, {QStringLiteral("jj"), tjj},
                                    {QStringLiteral("sptm"), tsptm}, {QStringLiteral("ck"), tqc}};
    if (QWidget* x = w.value(field)) {
        // A widget on a hidden page cannot visibly take the focus, so the first tab, where all
        // these fields are, comes to the front first.
        tabs->setCurrentIndex(0);
        x->setFocus();
    }
}

void TF_Spxxgl_Add::btnSaveClick()
{
    // The boxes read a text that is no number as 0 and store any other as typed.
    if (!typedAmountsInRange({tjj, tsj, tsjLevels[0], tsjLevels[1], tsjLevels[2], tsjLevels[3], tsjLevels[4], tlsj,
                              ttc->isEnabled() ? ttc : nullptr, isAdd() ? tqc : nullptr}))
        return;
    // Gathered once, so the check of the product, the save and the value handed back to the caller
    // work from the same figures. Price and quantity can each be in range while their product is
    // not: 20000 times 900000 is already 18000000000.
    const GoodsInput in = gather();
    // The opening stock is booked at the preset purchase price.
    if (isAdd() && !lineAmountsInRange({in.jj * in.qcSl})) {
        tjj->setFocus();
        return;
    }
    QString focus;
    if (!isAdd()) {
        // On failure the card stays open with the input intact and the cursor goes to the field
        // named in focus.
        if (!modifyGoods(m_goodsId, in, &focus)) {
            focusField(focus);
            return;
        }
        // The picture is filed under the code just saved, which may differ from m_oldSn, and only
        // after the item itself was stored.
        const QString code = in.sn.trimmed();
        if (!tpath->text().isEmpty())
            TF_Spxxgl_Pic::savePic(tpath->text(), code + QStringLiteral(".jpg"));
        if (m_afterSave)
            m_afterSave();
        accept();
        return;
    }
    // addGoods returns the code under which the item was stored, or an empty text on failure. From
    // here on that code is used instead of the text in the box.
    const QString code = addGoods(in, gDjMode, &focus);
    if (code.isEmpty()) {
        focusField(focus);
        return;
    }
    // The picture: a chosen file, then a photo taken since, which replaces it.
    if (!tpath->text().isEmpty())
        TF_Spxxgl_Pic::savePic(tpath->text(), code + QStringLiteral(".jpg"));
    if (!m_pendingPhoto.isEmpty() && pictureExists(m_pendingPhoto)) {
        TF_Spxxgl_Pic::savePic(picturePath(m_pendingPhoto), code + QStringLiteral(".jpg"));
        // Removes the interim file once it is stored under the item's code, so that the next new
        // item does not find it.
        deletePicture(m_pendingPhoto);
    }
    if (m_afterSave)
        m_afterSave();
    // Opened from the goods list, the card stays open for entering items in a row. The scratch
    // rows are cleared before the grids reopen, so the next item does not inherit units or
    // barcodes, and setGoodsSN takes the class still selected in the tree and draws the next code
    // for it.
    if (gDjMode == QLatin1String("spxxgl")) {
        resetFields(false);
        clearGoodsScratch();
        reopenGrids();
        setGoodsSN();
        tname->setFocus();
        return;
    }
    if (gDjMode == QLatin1String("cgjh") || gDjMode == QLatin1String("cgjhsh") || gDjMode == QLatin1String("spxs")
        || gDjMode == QLatin1String("spxssh")) {
        // Opened from one of these documents, the card closes and hands the new item over: its
        // code in gPickedSn and the opening quantity as text in gDlgFlag.
        gPickedSn = code;
        gDlgFlag = numText(in.qcSl);
        accept();
    }
}

// accept and reject both end here, so the globals are cleaned up in one place. An add card leaves
// gPickedSn alone, because btnSaveClick may just have put the new code there for the caller.
void TF_Spxxgl_Add::done(int r)
{
    // Closing in any way: the copy source and the caller tag go, a modify card forgets its class click.
    if (isAdd())
        gDlgResult.clear();
    else
        gPickedSn.clear();
    gPickCaller.clear();
    CardDialog::done(r);
}

void TF_Spxxgl_Add::closeEvent(QCloseEvent* e) { CardDialog::closeEvent(e); }

bool TF_Spxxgl_Add::eventFilter(QObject* o, QEvent* e)
{
    // Clicking the opening quantity shows the opening warehouse.
    if (o == tqc && e->type() == QEvent::MouseButtonPress && isAdd())
        qcPanel->show();
    // The click is passed on after the panel is shown, so the quantity box still takes the focus
    // and the cursor.
    return CardDialog::eventFilter(o, e);
}

} // namespace velko
