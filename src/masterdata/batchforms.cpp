/*
 * Small dialogs that apply one change to the goods or the class picked in the goods list. They
 * read the selection from the shared goodsListPick(), collect a value or a target class, and hand
 * both to the goodsbatch functions, which do the work. Most close only once that call reports
 * success; the delete dialog stays open to show its result. The class chooser changes nothing
 * itself: it exchanges its answer with the caller through the global gPickedSn.
 */
#include "masterdata/batchforms.h"

#include "core/apperror.h"
#include "core/classtree.h"
#include "core/db.h"
#include "core/globals.h"
#include "masterdata/goodsbatch.h"
#include "platform/keyfilter.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velko {

namespace {

// The returned layout has no parent yet; the caller's addLayout takes it over. The confirm action
// runs through guardedSlot, as the F5 key runs through guarded.
QHBoxLayout* buttons(QDialog* d, const QString& okText, std::function<void()> ok, const QString& cancelText)
{
    auto* h = new QHBoxLayout;
    h->addStretch();
    auto* b = new QPushButton(okText, d);
    b->setObjectName(QStringLiteral("btnOk"));
    auto* c = new QPushButton(cancelText, d);
    c->setObjectName(QStringLiteral("btnCancel"));
    h->addWidget(b);
    h->addWidget(c);
    QObject::connect(b, &QPushButton::clicked, d, guardedSlot(std::move(ok)));
    // QDialog::reject is virtual, so this button also reaches the override in TF_Spxxgl_Class.
    QObject::connect(c, &QPushButton::clicked, d, &QDialog::reject);
    return h;
}

// Returns true for F5 whatever f led to, so the key goes no further. Other keys are left to
// QDialog, which is what makes Esc close the dialog.
bool f5(QKeyEvent* e, const std::function<void()>& f)
{
    if (e->key() != Qt::Key_F5)
        return false;
    guarded(f);
    return true;
}

// Counts the selection at the moment of the call; the labels made from it do not follow later
// changes.
QString countText() { return QStringLiteral("选择商品个数：") + QString::number(goodsListPick().selectedIds.size()); }

} // namespace

// ---- 简码修改 -----------------------------------------------------------------------------

TF_Spxxgl_JmModi::TF_Spxxgl_JmModi(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("简码修改"));
    resize(420, 160);
    auto* lay = new QVBoxLayout(this);
    auto* f = new QFormLayout;
    f->addRow(QStringLiteral("商品名称："), new QLabel(goodsListPick().currentName, this));
    tjm = new QLineEdit(goodsListPick().currentJm, this);
    tjm->setObjectName(QStringLiteral("tjm"));
    // Also cuts the text already set: a stored code of 25 characters would show, and be saved, as
    // its first 20.
    tjm->setMaxLength(20);
    installKeyFilter(tjm);
    f->addRow(QStringLiteral("商品简码："), tjm);
    lay->addLayout(f);
    lay->addLayout(buttons(this, QStringLiteral("保存(F5)"), [this] { btnSaveClick(); }, QStringLiteral("退出(Esc)")));
}

void TF_Spxxgl_JmModi::btnSaveClick()
{
    // The goods id is read now, not when the dialog opened, so the pick must not change in
    // between. An exception here skips accept() and leaves the dialog open.
    setGoodsShortCode(goodsListPick().currentId, tjm->text());
    accept();
}

void TF_Spxxgl_JmModi::keyPressEvent(QKeyEvent* e)
{
    if (!f5(e, [this] { btnSaveClick(); }))
        QDialog::keyPressEvent(e);
}

// ---- 批量设置库存下限 -----------------------------------------------------------------------

TF_Spxxgl_Zdkc::TF_Spxxgl_Zdkc(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量设置库存下限"));
    resize(400, 160);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(countText(), this));
    auto* f = new QFormLayout;
    tkc = new QDoubleSpinBox(this);
    tkc->setObjectName(QStringLiteral("tkc"));
    tkc->setDecimals(2);
    // Without this the spin box would stop at Qt's default maximum of 99.99; negative limits can
    // be entered too.
    tkc->setRange(-1e9, 1e9);
    f->addRow(QStringLiteral("库存下限："), tkc);
    lay->addLayout(f);
    lay->addLayout(buttons(this, QStringLiteral("确认(F5)"), [this] { btnOkClick(); }, QStringLiteral("退出(Esc)")));
}

void TF_Spxxgl_Zdkc::btnOkClick()
{
    // A negative result keeps the dialog open with the value still in it; zero or more closes it.
    if (setGoodsMinimumStock(goodsListPick().selectedIds, tkc->value()) >= 0)
        accept();
}

void TF_Spxxgl_Zdkc::keyPressEvent(QKeyEvent* e)
{
    if (!f5(e, [this] { btnOkClick(); }))
        QDialog::keyPressEvent(e);
}

// ---- 批量定义批发价 -----------------------------------------------------------------------

TF_Spxxgl_Pfj::TF_Spxxgl_Pfj(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量定义批发价"));
    resize(460, 260);
    auto* lay = new QVBoxLayout(this);
    const QString cls = getSqlValue(QStringLiteral("select gc_name from jxc_goodsclass where gc_sn=?"),
                                    {goodsListPick().currentClassSn});
    lay->addWidget(new QLabel(QStringLiteral("当前类别：") + cls, this));
    auto* f = new QFormLayout;
    comTarget = new QComboBox(this);
    comTarget->setObjectName(QStringLiteral("comTarget"));
    const QStringList targets = {QStringLiteral("一级批发价"), QStringLiteral("二级批发价"), QStringLiteral("三级批发价"),
                                 QStringLiteral("四级批发价"), QStringLiteral("五级批发价"), QStringLiteral("零售价"),
                                 QStringLiteral("预设售价")};
    // Each item carries its column name as data, matched by position alone. The captions must keep
    // the order of priceTargetColumns(), which needs at least seven entries.
    for (int i = 0; i < targets.size(); ++i)
        comTarget->addItem(targets[i], priceTargetColumns().at(i));
    comSource = new QComboBox(this);
    comSource->setObjectName(QStringLiteral("comSource"));
    const QStringList sources = {QStringLiteral("预设售价"), QStringLiteral("一级批发价"), QStringLiteral("二级批发价"),
                                 QStringLiteral("三级批发价"), QStringLiteral("四级批发价"), QStringLiteral("五级批发价"),
                                 QStringLiteral("零售价"), QStringLiteral("预设进价"), QStringLiteral("上次进价"),
                                 QStringLiteral("成本均价")};
    // The order differs from the target list: 预设售价 is index 0 here but 6 there. The dialog
    // therefore opens on 一级批发价 = 预设售价 X 1.
    for (int i = 0; i < sources.size(); ++i)
        comSource->addItem(sources[i], priceSourceColumns().at(i));
    tfactor = new QDoubleSpinBox(this);
    tfactor->setObjectName(QStringLiteral("tfactor"));
    // Set before range and value, since the spin box rounds to its current decimals: with the
    // default of two, 0.8555 would become 0.86.
    tfactor->setDecimals(4);
    tfactor->setRange(0, 1e6);
    tfactor->setValue(1);
    comScope = new QComboBox(this);
    comScope->setObjectName(QStringLiteral("comScope"));
    comScope->addItems({QStringLiteral("当前类别"), QStringLiteral("全部商品")});
    f->addRow(QStringLiteral("批发价级别："), comTarget);
    f->addRow(QStringLiteral("= "), comSource);
    f->addRow(QStringLiteral("X "), tfactor);
    f->addRow(QString(), new QLabel(QStringLiteral("批发价=预设售价 X 0.xxxx 的格式"), this));
    f->addRow(QStringLiteral("批发价定义范围："), comScope);
    lay->addLayout(f);
    lay->addLayout(buttons(this, QStringLiteral("保存(F5)"), [this] { btnSaveClick(); }, QStringLiteral("退出(Esc)")));
}

void TF_Spxxgl_Pfj::btnSaveClick()
{
    // Scope index 0 sends the current class code and 全部商品 sends an empty one, so the item order in
    // comScope matters.
    if (setGoodsPriceLevel(comTarget->currentData().toString(), comSource->currentData().toString(), tfactor->value(),
                           comScope->currentIndex() == 0 ? goodsListPick().currentClassSn : QString()))
        accept();
}

void TF_Spxxgl_Pfj::keyPressEvent(QKeyEvent* e)
{
    if (!f5(e, [this] { btnSaveClick(); }))
        QDialog::keyPressEvent(e);
}

// ---- 商品类别移动 -------------------------------------------------------------------------

TF_Spxxgl_Move::TF_Spxxgl_Move(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("商品类别移动"));
    resize(520, 560);
    auto* lay = new QVBoxLayout(this);
    // When the key finds no class, the label just ends after its prefix.
    const auto moved = findGoodsClassByKey(goodsListPick().treeClassKey);
    lblMoved = new QLabel(QStringLiteral("将商品类别：") + (moved ? moved->name : QString()), this);
    lblMoved->setStyleSheet(QStringLiteral("font-weight:bold"));
    lay->addWidget(lblMoved);
    tree = new ClassTree(ClassTree::MenuStyle::Card, this);
    tree->reload();
    tree->expandAll();
    tree->selectNth(0);
    lay->addWidget(tree, 1);
    lblTarget = new QLabel(QStringLiteral("所选类别：所有类别"), this);
    lay->addWidget(lblTarget);
    auto* f = new QFormLayout;
    comPlace = new QComboBox(this);
    comPlace->setObjectName(QStringLiteral("comPlace"));
    comPlace->addItems({QStringLiteral("下级类别"), QStringLiteral("同级下一行"), QStringLiteral("同级上一行")});
    f->addRow(QStringLiteral("移动到下面选中类别的："), comPlace);
    lay->addLayout(f);
    lay->addLayout(buttons(this, QStringLiteral("确定移动"), [this] { btnMoveClick(); }, QStringLiteral("取消")));
    // Connected after the first row is selected, so the label keeps its opening text until a class
    // is clicked.
    connect(tree, &ClassTree::classClicked, this,
            [this](const GoodsClass& c) { lblTarget->setText(QStringLiteral("所选类别：") + c.name); });
}

void TF_Spxxgl_Move::btnMoveClick()
{
    const auto t = tree->currentClass();
    if (!t)
        return;
    // Follows the item order of comPlace: 0 is below the chosen class, 1 after it, and 2 before
    // it.
    const ClassPlacement p = comPlace->currentIndex() == 0   ? ClassPlacement::Below
                             : comPlace->currentIndex() == 1 ? ClassPlacement::After
                                                             : ClassPlacement::Before;
    if (moveGoodsClass(goodsListPick().treeClassKey, t->key, p))
        accept();
}

// ---- 修改商品类别 -------------------------------------------------------------------------

TF_Spxxgl_Class::TF_Spxxgl_Class(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("修改商品类别"));
    resize(460, 520);
    auto* lay = new QVBoxLayout(this);
    // On entry gPickedSn holds the count text to show, not a class code. It is cleared right
    // after, so the caller cannot take that text for an answer.
    lay->addWidget(new QLabel(QStringLiteral("选择商品个数：") + gPickedSn, this));
    gPickedSn.clear();
    tree = new ClassTree(ClassTree::MenuStyle::Card, this);
    tree->reload();
    tree->expandAll();
    tree->selectNth(0);
    lay->addWidget(tree, 1);
    lblClass = new QLabel(QStringLiteral("选择商品类别："), this);
    lay->addWidget(lblClass);
    lay->addLayout(buttons(this, QStringLiteral("确定(F5)"), [this] { btnOkClick(); }, QStringLiteral("退出(Esc)")));
    connect(tree, &ClassTree::classClicked, this, [this](const GoodsClass& c) {
        lblClass->setText(QStringLiteral("选择商品类别：") + c.name);
        // Only a click fills m_code; the row preselected above does not count as a choice, and
        // confirming without a click brings up the message.
        m_code = c.sn;
    });
}

void TF_Spxxgl_Class::btnOkClick()
{
    if (m_code.isEmpty()) {
        prompt().information(kCaptionSystem, QStringLiteral("请选择商品类别！"));
        return;
    }
    gPickedSn = m_code;
    QDialog::accept();
}

// Cancel button, Esc and closing the window all come through here, so an empty gPickedSn tells the
// caller that nothing was chosen.
void TF_Spxxgl_Class::reject()
{
    gPickedSn.clear();
    QDialog::reject();
}

void TF_Spxxgl_Class::keyPressEvent(QKeyEvent* e)
{
    if (!f5(e, [this] { btnOkClick(); }))
        QDialog::keyPressEvent(e);
}

// ---- 批量删除商品 -------------------------------------------------------------------------

TF_Spxxgl_Dele::TF_Spxxgl_Dele(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("批量删除商品"));
    resize(620, 420);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(new QLabel(countText(), this));
    auto* warn = new QLabel(QStringLiteral("已经发生业务的商品不会删除，\n商品删除之后无法恢复，"), this);
    warn->setStyleSheet(QStringLiteral("color:#c02020"));
    lay->addWidget(warn);
    lay->addWidget(new QLabel(QStringLiteral("删除结果提示"), this));
    result = new QPlainTextEdit(this);
    result->setObjectName(QStringLiteral("result"));
    result->setReadOnly(true);
    lay->addWidget(result, 1);
    lay->addLayout(buttons(this, QStringLiteral("确认删除(F5)"), [this] { btnDeleClick(); }, QStringLiteral("退出(Esc)")));
}

void TF_Spxxgl_Dele::btnDeleClick()
{
    QStringList lines;
    result->clear();
    // Does not accept(), so the result lines can be read. The box was cleared first and stays
    // empty when the result is negative. The codes come from selectedCodes, while the count shown
    // above comes from selectedIds.
    if (deleteGoodsBatch(goodsListPick().selectedCodes, lines) >= 0)
        result->setPlainText(lines.join(QLatin1Char('\n')));
}

void TF_Spxxgl_Dele::keyPressEvent(QKeyEvent* e)
{
    if (!f5(e, [this] { btnDeleClick(); }))
        QDialog::keyPressEvent(e);
}

} // namespace velko
