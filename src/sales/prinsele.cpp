/*
 * Lets the user pick the print template of a document kind and keeps the pick in that kind's
 * global. gPrinType selects a row of the style table; FormActivate() labels the radio buttons from
 * it and choose() writes the file name through the row's pointer. Both read gPrinType afresh, so
 * it has to stay set for as long as the dialog is open.
 */
#include "sales/prinsele.h"

#include "core/globals.h"
#include "core/params.h"
#include "platform/modal.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace velko {

TF_PrinSele::TF_PrinSele(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("选择打印单据样式"));
    auto* lay = new QVBoxLayout(this);
    m_label = new QLabel(QStringLiteral("请选择需要的单据样式："), this);
    lay->addWidget(m_label);
    rPrin1 = new QRadioButton(this);
    rPrin2 = new QRadioButton(this);
    rPrin3 = new QRadioButton(this);
    rPrin1->setObjectName(QStringLiteral("rPrin1"));
    rPrin2->setObjectName(QStringLiteral("rPrin2"));
    rPrin3->setObjectName(QStringLiteral("rPrin3"));
    for (QRadioButton* b : {rPrin1, rPrin2, rPrin3})
        lay->addWidget(b);
    auto* buttons = new QHBoxLayout;
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnExit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnExit);
    lay->addLayout(buttons);
    // The choice is made by the click itself; the buttons close.
    connect(rPrin1, &QRadioButton::clicked, this, &TF_PrinSele::rPrin1Click);
    connect(rPrin2, &QRadioButton::clicked, this, &TF_PrinSele::rPrin2Click);
    connect(rPrin3, &QRadioButton::clicked, this, &TF_PrinSele::rPrin3Click);
    // The choice is already made; 确定 only closes. gFileSn is not touched:
    // it holds the document's contract key, which a save would link.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

namespace {

// The styles of each kind: captions and template files of rPrin1..rPrin3
// (no third for receipts) and the global that holds the choice.
struct PrintStyles {
    const char* type;
    const char* captions[3];
    const char* files[3];
    // Points at the global itself, so that reading and writing through it need no switch on the
    // kind.
    QString* chosen;
};

// Returns nullptr for a type outside the table, the empty one included; both callers test for
// that. The table is static, so the returned pointer stays valid.
const PrintStyles* stylesOf(const QString& type)
{
    static const PrintStyles styles[] = {
        {"spxs", {"销售单", "销售单(不含售价)", "销售单(含零售价)"}, {"spxs.fr3", "spxs4.fr3", "spxs2.fr3"}, &gPrinSpxs},
        {"cgjh", {"采购进货单", "采购进货单(无进价)", nullptr}, {"cgjh.fr3", "cgjh2.fr3", nullptr}, &gPrinCgjh},
    };
    for (const PrintStyles& s : styles)
        if (type == QLatin1String(s.type)) return &s;
    return nullptr;
}

} // namespace

void TF_PrinSele::FormActivate()
{
    // Keeps showEvent() from running the set-up a second time after choosePrintStyle() has called
    // it directly.
    m_activated = true;
    if (gFontSize > 0) {
        QFont f = font();
        f.setPointSize(gFontSize);
        setFont(f);
    }
    const PrintStyles* st = stylesOf(gPrinType);
    if (!st) return;
    QRadioButton* buttons[3] = {rPrin1, rPrin2, rPrin3};
    // The first style is the default and is stored right away, so a template is set even when the
    // user confirms without clicking.
    if (st->chosen->isEmpty()) *st->chosen = QString::fromUtf8(st->files[0]);
    for (int i = 0; i < 3; ++i) {
        // Kinds with two styles have a null third file: for "cgjh" rPrin3 is hidden and skipped.
        // For "spxs" with "spxs2.fr3" stored, the match comes at i = 2 and rPrin3 is checked.
        buttons[i]->setVisible(st->files[i] != nullptr);
        if (!st->files[i]) continue;
        buttons[i]->setText(QString::fromUtf8(st->captions[i]));
        if (*st->chosen == QLatin1String(st->files[i])) buttons[i]->setChecked(true);
    }
}

void TF_PrinSele::choose(int index)
{
    const PrintStyles* st = stylesOf(gPrinType);
    // The null test keeps a style the kind does not have from being stored.
    if (st && st->files[index]) *st->chosen = QString::fromUtf8(st->files[index]);
}

void TF_PrinSele::rPrin1Click() { choose(0); }
void TF_PrinSele::rPrin2Click() { choose(1); }
void TF_PrinSele::rPrin3Click() { choose(2); }

void TF_PrinSele::showEvent(QShowEvent* e)
{
    // Covers a dialog opened through the window registry, where nobody calls FormActivate()
    // beforehand.
    if (!m_activated) FormActivate();
    QDialog::showEvent(e);
}

void TF_PrinSele::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F5) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e); // Esc rejects
}

QString choosePrintStyle(const QString& type, QWidget* parent)
{
    gPrinType = type;
    {
        // The dialog lives in its own block, so it is gone before gPrinType is cleared; a click
        // during the modal loop still finds its kind.
        TF_PrinSele dlg(parent);
        dlg.FormActivate();
        runModal(dlg);
    }
    gPrinType.clear();
    // The dialog's result is not looked at, because the global already holds the choice or the
    // default. A type other than "cgjh" gets the sale's template.
    return type == QLatin1String("cgjh") ? gPrinCgjh : gPrinSpxs;
}

} // namespace velko
